#pragma once

// Which screen shows each opening step: the one table to extend when a step is added (with the
// step in the core's enum and its Etape*.qml file beside this one).

#include "etat_ouverture.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace orvalune {

class EcransEtapes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The step's screen, a file of this module; empty for the version check, whose screen is
    // part of the first frame.
    Q_INVOKABLE static QString ecran(orvalune::EtapesOuverture::Etape etape);
    // The screen of the step that most often follows, compiled ahead while the server answers;
    // empty when none is worth it.
    Q_INVOKABLE static QString ecranSuivant(orvalune::EtapesOuverture::Etape etape);
    // Whether the screen is given the server's address and host (`adresseSite`, `hoteSite`).
    Q_INVOKABLE static bool montreLeSite(orvalune::EtapesOuverture::Etape etape);
};

} // namespace orvalune
