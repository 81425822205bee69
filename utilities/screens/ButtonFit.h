#pragma once
// Captions read whole on the agenda's buttons, which keep their places and
// sizes: the desktop's faces are wider than the original's, and some captions
// do not fit beside their bitmap at the dialog's font. Such a button shows its
// caption alone; when even that does not fit, in a smaller font (down to 10
// pixels).
namespace kit {
class Button;
}

namespace utilities {

void fitCaption(kit::Button& button);

}  // namespace utilities
