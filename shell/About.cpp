#include "shell/About.h"

#include "kit/Dialog.h"
#include "kit/controls/Say.h"
#include "shell/Nodira.h"

namespace shell {

void QZACERCA() {
    kit::DialogPtr box = kit::Dialog::inCode(QStringLiteral("Acerca de"), QSize(380, 150));
    // Two centred lines near the top: the title, then an empty second line.
    kit::Say::create(*box, QRect(10, 20, 360, 20), AppTitle).setAlignment(Qt::AlignCenter);
    kit::Say::create(*box, QRect(10, 44, 360, 20), QString()).setAlignment(Qt::AlignCenter);
    box->run();
}

}  // namespace shell
