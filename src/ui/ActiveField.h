#pragma once

#include "model/Listing.h"

#include <algorithm>

namespace lw {

// Which text box of the item table is the edit target, as a value: the caption or the body of a
// row, or the title. `code()` is the number the settings file stores under "GotFocus": 0-14 a
// caption, 15-29 a body, 50 the title. The one place that knows those numbers.
struct ActiveField {
    enum class Box { Caption, Body, Title };

    static constexpr int TitleCode = 50;
    static constexpr int FirstBodyCode = 15;

    Box box = Box::Caption;
    int row = 0; // 0-14 for a caption or a body; 0 for the title

    static constexpr ActiveField caption(int row) { return {Box::Caption, row}; }
    static constexpr ActiveField body(int row) { return {Box::Body, row}; }
    static constexpr ActiveField title() { return {Box::Title, 0}; }

    // Decodes a stored number the way the commands test it: first 50, then below 15, else a body.
    static constexpr ActiveField fromCode(int code) {
        if (code == TitleCode)
            return title();
        if (code < FirstBodyCode)
            return caption(std::max(code, 0));
        return body(std::clamp(code - FirstBodyCode, 0, Listing::RowCount - 1));
    }

    constexpr int code() const {
        switch (box) {
        case Box::Caption:
            return row;
        case Box::Body:
            return FirstBodyCode + row;
        case Box::Title:
            break;
        }
        return TitleCode;
    }

    // The row a row move acts on: the caption's or the body's row; the title is none.
    constexpr bool isRow() const { return box != Box::Title; }

    constexpr bool operator==(const ActiveField&) const = default;
};

} // namespace lw
