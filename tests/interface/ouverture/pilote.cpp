/*
 * Finds items of a live Qt Quick window by objectName and sends them real mouse and key events.
 * Lookups walk the visible tree afresh on each call, so the waiting methods simply repeat them
 * while events run. A click goes through lookup, scrolling and a drawn frame before it is aimed,
 * and typing relies on that click to place the focus.
 */
#include "pilote.h"

#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace orvalune::test {

namespace {

// Depth first, an item before its children. A hidden item ends the search of its whole branch, so
// a match below it is not found.
QQuickItem *chercher(QQuickItem *racine, const QString &nom)
{
    if (!racine || !racine->isVisible())
        return nullptr;
    if (racine->objectName() == nom)
        return racine;
    const QList<QQuickItem *> enfants = racine->childItems();
    for (QQuickItem *enfant : enfants) {
        if (QQuickItem *trouve = chercher(enfant, nom))
            return trouve;
    }
    return nullptr;
}

// The nearest Flickable that holds the item.
QQuickItem *defilementDe(QQuickItem *element)
{
    for (QQuickItem *parent = element->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->inherits("QQuickFlickable"))
            return parent;
    }
    return nullptr;
}

} // namespace

QQuickItem *Pilote::element(const QString &nom) const
{
    return chercher(m_fenetre->contentItem(), nom);
}

QObject *Pilote::objet(const QString &nom) const
{
    // Follows QObject ownership rather than the visual tree, so hidden objects are found too.
    return m_fenetre->findChild<QObject *>(nom);
}

QQuickItem *Pilote::ecran() const
{
    QQuickItem *chargeur = element(QStringLiteral("ecranCourant"));
    return chargeur ? chargeur->property("item").value<QQuickItem *>() : nullptr;
}

QString Pilote::nomEcran() const
{
    QQuickItem *courant = ecran();
    return courant ? courant->objectName() : QString();
}

bool Pilote::attendreEcran(const QString &nom, std::chrono::milliseconds delai) const
{
    return QTest::qWaitFor([&] { return nomEcran() == nom; }, static_cast<int>(delai.count()));
}

QQuickItem *Pilote::attendreElement(const QString &nom, std::chrono::milliseconds delai) const
{
    QQuickItem *trouve = nullptr;
    // The lambda keeps the pointer it found, which saves a second lookup after the wait.
    const bool present = QTest::qWaitFor([&] { return (trouve = element(nom)) != nullptr; },
                                         static_cast<int>(delai.count()));
    return present ? trouve : nullptr;
}

void Pilote::rendreVisible(QQuickItem *element) const
{
    QQuickItem *defilement = defilementDe(element);
    if (!defilement)
        return;
    auto *contenu = defilement->property("contentItem").value<QQuickItem *>();
    // Measured in the content's own coordinates, so the current scroll position does not alter it.
    const qreal haut = element->mapToItem(contenu, QPointF(0, 0)).y();
    const qreal hauteurVue = defilement->height();
    const qreal hauteurContenu = defilement->property("contentHeight").toReal();
    const qreal plusBas = qMax(0.0, hauteurContenu - hauteurVue);
    // Centres the item, within the scroll range. With a 400 high view, 1000 of content and a 40
    // high item, a top at 700 gives 520, while 950 gives 770, held to 600.
    defilement->setProperty("contentY",
                            qBound(0.0, haut - (hauteurVue - element->height()) / 2, plusBas));
}

bool Pilote::cliquer(QQuickItem *element) const
{
    if (!element || !element->isVisible() || !element->isEnabled())
        return false;
    rendreVisible(element);
    // The layouts settle when the next frame is polished: aim once it has been drawn.
    QSignalSpy image(m_fenetre, &QQuickWindow::frameSwapped);
    // The spy already listens here, so the requested frame cannot be missed. If none comes within
    // 5 seconds, the click is sent anyway.
    m_fenetre->update();
    image.wait(5000);
    const QPointF centre =
        element->mapToScene(QPointF(element->width() / 2, element->height() / 2));
    QTest::mouseClick(m_fenetre, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool Pilote::cliquer(const QString &nom) const
{
    return cliquer(element(nom));
}

bool Pilote::taper(const QString &nom, const QString &texte) const
{
    if (!cliquer(nom))
        return false;
    for (const QChar caractere : texte)
        QTest::keyClick(m_fenetre, caractere.toLatin1());
    return true;
}

void Pilote::touche(int touche) const
{
    QTest::keyClick(m_fenetre, static_cast<Qt::Key>(touche));
}

QImage Pilote::imageStable(std::chrono::milliseconds delai) const
{
    const QDeadlineTimer fin(delai);
    QImage precedente = m_fenetre->grabWindow();
    while (!fin.hasExpired()) {
        QSignalSpy images(m_fenetre, &QQuickWindow::frameSwapped);
        const bool nouvelle = images.wait(100);
        QImage image = m_fenetre->grabWindow();
        // Both conditions count: a quiet interval whose picture still differs from the last one
        // starts another round.
        if (!nouvelle && image == precedente)
            return image;
        precedente = std::move(image);
    }
    return precedente;
}

} // namespace orvalune::test
