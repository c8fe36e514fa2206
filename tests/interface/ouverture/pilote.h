#pragma once

// Drives the real application window the way a user would: finds items by objectName, clicks
// them and types into them. Shared by the end-to-end test and the screenshot tool.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <chrono>

class QObject;
class QQuickItem;
class QQuickWindow;

namespace orvalune::test {

class Pilote
{
public:
    explicit Pilote(QQuickWindow *fenetre)
        : m_fenetre(fenetre)
    {
    }

    [[nodiscard]] QQuickWindow *fenetre() const { return m_fenetre; }

    // The first visible item of that objectName, popups included; null when there is none.
    [[nodiscard]] QQuickItem *element(const QString &nom) const;
    // Any object of that objectName under the window (popups are not items).
    [[nodiscard]] QObject *objet(const QString &nom) const;
    // The screen the routing shows.
    [[nodiscard]] QQuickItem *ecran() const;
    [[nodiscard]] QString nomEcran() const;

    // Runs events until the routing shows the screen of that objectName; false on time-out.
    bool attendreEcran(const QString &nom,
                       std::chrono::milliseconds delai = std::chrono::seconds(10)) const;
    // Runs events until a visible item of that objectName exists; null on time-out.
    QQuickItem *attendreElement(const QString &nom,
                                std::chrono::milliseconds delai = std::chrono::seconds(10)) const;

    // Scrolls the item into view when a scrolling frame holds it, then clicks its centre.
    bool cliquer(const QString &nom) const;
    bool cliquer(QQuickItem *element) const;
    // Clicks the item to give it the focus, then types the text (Latin-1 only).
    bool taper(const QString &nom, const QString &texte) const;
    void touche(int touche) const;
    // The window's picture once it has stopped changing: no new frame for a tenth of a second and
    // the same picture as the one before (transitions and ripples ended). A picture that never
    // settles (a busy indicator) is taken as it is after `delai`.
    [[nodiscard]] QImage
    imageStable(std::chrono::milliseconds delai = std::chrono::seconds(3)) const;
    // Scrolls the item into view when a scrolling frame holds it.
    void rendreVisible(QQuickItem *element) const;

private:
    QQuickWindow *m_fenetre;
};

} // namespace orvalune::test
