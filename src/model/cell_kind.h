#pragma once
// The kinds of visible ladder cell, named once. The cursor counts them from 0, with 100 for no cell; the
// search for the highlighted picture numbers the same three picture arrays from 1. The two numberings meet
// only where the window answers that search, which converts with cellKindOfPictureArray.
#include <cstdint>

namespace model {

enum CellKind : int16_t {
    kContactCell = 0,
    kConnectionCell = 1,
    kCoilCell = 2,
    kNoCell = 100,
};

enum PictureArray : int16_t {
    kContactPictureArray = 1,
    kConnectionPictureArray = 2,
    kCoilPictureArray = 3,
};

constexpr CellKind cellKindOfPictureArray(int16_t array) {
    switch (array) {
    case kContactPictureArray:
        return kContactCell;
    case kConnectionPictureArray:
        return kConnectionCell;
    case kCoilPictureArray:
        return kCoilCell;
    default:
        return kNoCell;
    }
}

} // namespace model
