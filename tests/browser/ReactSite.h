#pragma once

#include "LoopbackHttpServer.h"

#include <QString>

namespace lw::test {

// The fixture form of controlled inputs (form-react.html), served on loopback with React from the
// system's packages.
class ReactSite {
public:
    // Serves the page and the two scripts; false when a file is missing or the port cannot be had.
    bool start();
    // The form's address: the page's check boxes ticked or not, its buttons of the shipping and
    // timing pairs ("a" or "b").
    QString url(bool ticked = true, const QString& shipping = QStringLiteral("a"),
                const QString& shipTiming = QStringLiteral("b")) const;

private:
    LoopbackHttpServer m_site;
};

} // namespace lw::test
