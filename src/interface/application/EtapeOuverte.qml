import QtQuick
import Orvalune.EcranEspace

// The connected espace: the loader keeps it, and what it has loaded, for as long as the step
// stays Ouvert.
EspaceConnecte {
    objectName: "espaceConnecte"
}
