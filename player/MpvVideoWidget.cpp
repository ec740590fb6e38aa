// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/MpvVideoWidget.h"

#include "player/MpvPictureWindow.h"
#include "player/MpvRenderer.h"

#include <QVBoxLayout>

// m_window stays valid after the container takes it over, because the container is a child of this
// widget and lives as long as it does.
MpvVideoWidget::MpvVideoWidget(QWidget *parent) : QWidget(parent), m_window(new MpvPictureWindow)
{
    // Black where the picture window is not yet shown.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setMouseTracking(true);
    m_window->setInputTarget(this);
    // The container owns the window from here on.
    QWidget *container = QWidget::createWindowContainer(m_window, this);
    container->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
}

// The window is destroyed with the container, after the m_renderer member, so it is first told to
// drop its pointer to the renderer.
MpvVideoWidget::~MpvVideoWidget()
{
    m_window->setRenderer(nullptr);
}

// If create() returns null, m_renderer stays empty and a later call tries again.
void MpvVideoWidget::showPictureOf(MpvCore &core)
{
    if (m_renderer)
        return;
    m_renderer = MpvRenderer::create(core, *m_window, &MpvPictureWindow::frameReady, m_window);
    m_window->setRenderer(m_renderer.get());
}

// After the move m_renderer is empty, so showPictureOf() could start a new renderer.
std::pair<std::function<void()>, std::function<void()>> MpvVideoWidget::releaseRenderer()
{
    m_window->setRenderer(nullptr);
    return MpvRenderer::release(std::move(m_renderer));
}
