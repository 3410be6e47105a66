// Rendering X into the display, and the ON listing of the stack or the registers.
#include "calc_engine.h"

#include "convert.h"

namespace kalvo {

void CCalcEngine::ShowX() {
    const std::uint32_t mode = state.Mode();
    const DualValue& x = state.X();
    bool shown = true;
    if (mode <= LAST_FLOAT_MODE) {
        // Mode 0 (only a loaded state file brings it) is shown like 0 places.
        displayText.clear();
        AppendFixed(displayText, x.F, mode == 0 ? 0 : static_cast<int>(mode) - 1, localeSeparator);
        modeText = "FLOT";
    } else {
        switch (mode) {
        case MODE_BIN:
            modeText = "BIN";
            displayText = FormatBinary(x.B);
            break;
        case MODE_OCT:
            displayText = FormatInt64(x.B, 8);
            modeText = "OCT";
            break;
        case MODE_DEC:
            displayText = FormatInt64(x.B, 10);
            modeText = "DEC";
            break;
        case MODE_HEX:
            displayText = FormatInt64(x.B, 16);
            modeText = "HEX";
            break;
        case MODE_CHAR:
            shown = x.B >= 0 && x.B <= 255;
            if (shown) {
                // Code 0 ends the text: the display is empty.
                displayText.assign(x.B == 0 ? 0 : 1, static_cast<char>(x.B));
                modeText = "CHAR";
            }
            break;
        default: shown = false; break;
        }
    }
    if (!shown) {
        // The display keeps what it showed; only the indicator tells.
        view_.Beep();
        modeText = ".?.";
    }
    Push();
}

void CCalcEngine::AppendListingLine(std::string& text, int number, const DualValue& value) const {
    text += '\n';
    text += "0123456789ABCDEF"[number];
    text += "  B=";
    text += FormatDecimalPadded(value.B, 16);
    text += "   F=";
    AppendFixed(text, value.F, 6, localeSeparator);
}

void CCalcEngine::OnListRegisters() {
    std::string text;
    Pull();
    // Only f selects the registers; with g pending the stack is listed.
    if (state.flags & F_PREFIX) {
        for (int r = 0; r < REGISTER_COUNT; ++r) {
            AppendListingLine(text, r, state.regs[static_cast<std::size_t>(r)]);
        }
    } else {
        for (int level = STACK_LEVELS - 1; level >= 0; --level) {
            AppendListingLine(text, level, state.stack[static_cast<std::size_t>(level)]);
        }
    }
    prefixText.clear();
    Push();
    state.flags &= KEEP_MODE_AND_ENTRY;
    view_.MessageBox(text, BoxIcon::None);
}

} // namespace kalvo
