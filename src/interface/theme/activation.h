#pragma once

// What a button of the screens does when it is pressed other than by a finger or the mouse. Qt
// 6.4's buttons act on Space only, and their accessibility Press action does nothing; desktop
// users press Enter as often as Space, and assistive technology presses through that action. Both
// come here, once for every button, and do what Space does: a checkable button toggles (a check
// box, a radio chip, a tab), then the button reports `clicked`.

class QQuickItem;
class QKeyEvent;
class QWindow;

namespace orvalune {

// Whether `element` is a Qt Quick Controls button (AbstractButton and what derives from it).
[[nodiscard]] bool estUnBouton(const QQuickItem *element);

// Presses the button `element` as its Space key would. Nothing for a disabled button or for an
// item that is not a button; false then.
bool activer(QQuickItem *element);

// Return or Enter pressed in `fenetre`: the button that holds the focus acts as on Space. True
// when the key was for a button (a disabled one included, which does nothing), so that it goes
// nowhere else; false for any other key or focus.
bool entreeSurUnBouton(QWindow *fenetre, const QKeyEvent &touche);

} // namespace orvalune
