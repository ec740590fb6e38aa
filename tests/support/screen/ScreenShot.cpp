// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/screen/ScreenShot.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <functional>

namespace {

// Applies to each swaymsg or grim run.
constexpr int kToolTimeoutMs = 10000;

// Either the tool's standard output or the reason it failed; an empty error marks success.
struct Output {
    QByteArray data;
    QString error;
};

// Output and error stay on separate channels, so the returned data holds only what the tool
// printed to stdout (JSON or PPM). Stderr goes into the error only on failure.
Output run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {{}, program + QStringLiteral(" could not be started: ") + process.errorString()};
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {{}, program + QStringLiteral(" did not finish")};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {{},
                program + QStringLiteral(" failed: ") +
                    QString::fromLocal8Bit(process.readAllStandardError())};
    return {process.readAllStandardOutput(), {}};
}

// A missing key reads as 0.
QRect rectOf(const QJsonObject &object)
{
    return {object.value(QStringLiteral("x")).toInt(), object.value(QStringLiteral("y")).toInt(),
            object.value(QStringLiteral("width")).toInt(),
            object.value(QStringLiteral("height")).toInt()};
}

// The windows of this process the compositor shows, by where their content is.
QList<QRect> shownWindows(const QJsonObject &node)
{
    QList<QRect> found;
    const qint64 pid = QCoreApplication::applicationPid();
    // Only nodes of this process that Sway reports as visible count. window_rect is relative to
    // the node's rect, so a rect at (100,50) with a window_rect at (0,30) and size 400x300 gives
    // content at (100,80), 400x300.
    if (node.value(QStringLiteral("pid")).toInteger() == pid &&
        node.value(QStringLiteral("visible")).toBool()) {
        const QRect container = rectOf(node.value(QStringLiteral("rect")).toObject());
        const QRect content = rectOf(node.value(QStringLiteral("window_rect")).toObject());
        found.append(content.translated(container.topLeft()));
    }
    // Both tiled and floating children are searched, to any depth.
    for (const char *children : {"nodes", "floating_nodes"})
        for (const QJsonValue &child : node.value(QLatin1String(children)).toArray())
            found += shownWindows(child.toObject());
    return found;
}

ScreenShot::Result underWayland(const QWidget &widget)
{
    const Output tree = run(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"),
                                                        QStringLiteral("get_tree")});
    if (!tree.error.isEmpty())
        return {{}, tree.error};
    const QWidget *window = widget.window();
    const qreal ratio = window->devicePixelRatioF();
    // The window's size in device pixels, for matching against the compositor's rects; 400x300 at
    // a ratio of 1.5 gives 600x450.
    const QSize windowSize(std::lround(window->width() * ratio),
                           std::lround(window->height() * ratio));
    QList<QRect> windows = shownWindows(QJsonDocument::fromJson(tree.data).object());
    // Sizes are compared only to choose among several windows; a single window is taken even if
    // its size differs.
    if (windows.size() > 1)
        windows.removeIf([&](const QRect &shown) { return shown.size() != windowSize; });
    if (windows.size() != 1)
        return {{},
                QStringLiteral("the compositor shows %1 windows of this size").arg(windows.size())};
    // The widget's offset in its window, scaled by the ratio and added to the window's corner,
    // gives the area grim should cut.
    const QPoint inWindow = widget.mapTo(window, QPoint(0, 0));
    const QRect area(
        windows.first().topLeft() +
            QPoint(std::lround(inWindow.x() * ratio), std::lround(inWindow.y() * ratio)),
        QSize(std::lround(widget.width() * ratio), std::lround(widget.height() * ratio)));
    // grim -g "x,y wxh" -t ppm - writes that region as PPM to standard output.
    const Output shot = run(QStringLiteral("grim"),
                            {QStringLiteral("-g"),
                             QStringLiteral("%1,%2 %3x%4")
                                 .arg(area.x())
                                 .arg(area.y())
                                 .arg(area.width())
                                 .arg(area.height()),
                             QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-")});
    if (!shot.error.isEmpty())
        return {{}, shot.error};
    QImage image = QImage::fromData(shot.data, "PPM");
    if (image.isNull())
        return {{}, QStringLiteral("grim gave no picture")};
    return {image, {}};
}

// grabWindow with window id 0 reads from the whole screen at the widget's global position and
// size.
ScreenShot::Result underX11(const QWidget &widget)
{
    QScreen *screen = widget.screen();
    if (!screen)
        return {{}, QStringLiteral("the widget is on no screen")};
    const QPoint at = widget.mapToGlobal(QPoint(0, 0));
    const QImage image =
        screen->grabWindow(0, at.x(), at.y(), widget.width(), widget.height()).toImage();
    if (image.isNull())
        return {{}, QStringLiteral("the X server gave no picture")};
    return {image, {}};
}

} // namespace

namespace ScreenShot {

// A hidden widget fails at once. A platform name starting with "wayland" takes the Sway path;
// every other platform name goes to underX11.
Result of(const QWidget &widget)
{
    if (!widget.isVisible())
        return {{}, QStringLiteral("the widget is not shown")};
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return underWayland(widget);
    return underX11(widget);
}

} // namespace ScreenShot
