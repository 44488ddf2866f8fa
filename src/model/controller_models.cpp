/*
 * Sorts model codes by two fixed lists, one for AC supply and one for LED-only display; the two
 * are independent, so code 2 is in both.
 */
#include "model/controller_models.h"

namespace model {
namespace {

constexpr int16_t kModelCodes = 16;

bool isModelCode(int16_t modelCode) {
    return modelCode >= 0 && modelCode < kModelCodes;
}

} // namespace

bool isAcModel(int16_t modelCode) {
    switch (modelCode) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 8:
    case 10:
    case 12:
    case 14:
        return true;
    default:
        return false;
    }
}

// Without the range test, -1 or 16 would pass as DC merely for not being AC.
bool isDcModel(int16_t modelCode) {
    return isModelCode(modelCode) && !isAcModel(modelCode);
}

bool isLedOnlyModel(int16_t modelCode) {
    switch (modelCode) {
    case 2:
    case 3:
    case 5:
    case 7:
    case 12:
    case 13:
    case 14:
    case 15:
        return true;
    default:
        return false;
    }
}

} // namespace model
