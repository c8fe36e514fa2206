import QtQuick
import QtQuick.Controls

// Texts from the server or from errors are shown as they are: a tag in them must never become
// markup (rich text would also fetch images and merge lines).
Label {
    textFormat: Text.PlainText
}
