/*
 * Maps button sizes to icon sides, with 16 for a value outside the enum.
 */
#include "vistrel/kz_button.h"

namespace vistrel {

int KZButton::iconSide(Size size) {
    switch (size) {
        case Size::small:
            return 12;
        case Size::normal:
            return 16;
        case Size::large:
            return 22;
    }
    return 16;
}

}  // namespace vistrel
