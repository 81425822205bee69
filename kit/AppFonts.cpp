/*
 * Defines the storage for the font globals, which begin empty.
 */
#include "kit/AppFonts.h"

std::optional<QFont> FontNormal;
std::optional<QFont> FontBold;
std::optional<QFont> FontBand;
