#pragma once

namespace shell {

// The about box: the program's title and version.

// A modal box "Acerca de", 380 x 150 pixels, centred; Esc or the close box ends it.
void QZACERCA();

}  // namespace shell
