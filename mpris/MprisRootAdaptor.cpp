// SPDX-License-Identifier: GPL-3.0-or-later
#include "mpris/MprisRootAdaptor.h"

#include "mpris/MprisService.h"
#include "mpris/MprisTarget.h"

// As with the player adaptor, the adaptor is a child of the service, which must not be null.
MprisRootAdaptor::MprisRootAdaptor(MprisService *service)
    : QDBusAbstractAdaptor(service), m_service(*service)
{
}

QString MprisRootAdaptor::identity() const
{
    return m_service.identity();
}

QString MprisRootAdaptor::desktopEntry() const
{
    return m_service.desktopEntry();
}

// Raise and Quit go straight to the target and are not followed by a refresh.
void MprisRootAdaptor::Raise()
{
    m_service.target().raise();
}

void MprisRootAdaptor::Quit()
{
    m_service.target().quit();
}
