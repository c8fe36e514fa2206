#include "retour_haptique.h"

#ifdef Q_OS_ANDROID
#include <QCoreApplication>
#include <QJniObject>
#include <QtCore/qcoreapplication_platform.h>
#endif

namespace orvalune {

void RetourHaptique::selection()
{
#ifdef Q_OS_ANDROID
    // Views may only be touched from Android's own UI thread; nothing waits for the click.
    static_cast<void>(QNativeInterface::QAndroidApplication::runOnAndroidMainThread([] {
        // context() gives a jobject in some Qt 6 releases and a QJniObject in others.
        const QJniObject activite(QNativeInterface::QAndroidApplication::context());
        if (!activite.isValid())
            return;
        const QJniObject fenetre =
            activite.callObjectMethod("getWindow", "()Landroid/view/Window;");
        if (!fenetre.isValid())
            return;
        const QJniObject vue = fenetre.callObjectMethod("getDecorView", "()Landroid/view/View;");
        if (!vue.isValid())
            return;
        // HapticFeedbackConstants.CLOCK_TICK: the short tick Android gives for a selection.
        constexpr jint ticHorloge = 4;
        vue.callMethod<jboolean>("performHapticFeedback", "(I)Z", ticHorloge);
    }));
#endif
    Q_EMIT selectionDonnee();
}

} // namespace orvalune
