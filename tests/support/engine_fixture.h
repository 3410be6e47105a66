// The engine fixture: a fresh engine started as the dialog starts it (float mode, 2 decimals,
// the comma), over a view that records the order of pulls, pushes, beeps and message boxes.
#pragma once

#include "calc_engine.h"
#include "calc_session.h"
#include "key_runner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo::test {

using Log = std::vector<std::string>;

/// Names a parameterised test after its row's `name`.
template <class Row> std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.name);
}

/// Failure messages name a table row instead of dumping its bytes.
template <class Row>
requires requires(const Row& row) {
    row.name;
}
std::ostream& operator<<(std::ostream& os, const Row& row) {
    return os << row.name;
}

/// A headless view that also logs "pull", "push", "beep", "box:<text>", "focus:<id>" and
/// "focus-prev" in the order the engine makes them.
class CRecordingView : public CHeadlessView {
public:
    std::vector<std::string> log;
    std::vector<std::string> boxes;

    std::string ControlText(int id) override {
        if (id == IDC_DISPLAY) log.emplace_back("pull");
        return CHeadlessView::ControlText(id);
    }
    void SetControlText(int id, std::string_view text) override {
        if (id == IDC_DISPLAY) log.emplace_back("push");
        CHeadlessView::SetControlText(id, text);
    }
    void Beep() override {
        log.emplace_back("beep");
        CHeadlessView::Beep();
    }
    void MessageBox(std::string_view text, BoxIcon icon) override {
        // append rather than "box:" + ...: g++ 12 at -O3 reports a false -Wrestrict on the
        // inlined concatenation (GCC bug 105329).
        log.push_back(std::string("box:").append(text));
        boxes.emplace_back(text);
        CHeadlessView::MessageBox(text, icon);
    }
    void FocusControl(int id) override {
        log.push_back(std::string("focus:").append(std::to_string(id)));
        CHeadlessView::FocusControl(id);
    }
    void FocusPreviousTabStop() override { log.emplace_back("focus-prev"); }
};

/// Performs key tokens, separated by blanks, as kalvo-keys reads them.
inline void PressKeys(CCalcEngine& engine, CHeadlessView& view, std::string_view keys) {
    CKeyScript script;
    std::size_t start = 0;
    while (start < keys.size()) {
        const std::size_t end = std::min(keys.find(' ', start), keys.size());
        if (end > start) {
            const std::string_view token = keys.substr(start, end - start);
            EXPECT_TRUE(script.Add(token)) << "unknown token " << token;
        }
        start = end + 1;
    }
    script.Run(engine, view, nullptr);
}

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        InitCalculator(engine);
        view.log.clear();
    }

    /// Performs key tokens as kalvo-keys reads them ("DEC 1 2 ENTER", "type:x", "f X").
    void Press(std::string_view keys) { PressKeys(engine, view, keys); }

    /// Sets X (both parts) and shows it, as after a result.
    void SetX(std::int64_t b, double f) {
        engine.state.X() = {b, f};
        engine.state.flags = (engine.state.flags & MODE_MASK) | ENTRY_RESULT;
        engine.ShowX();
    }
    /// Puts a result in each level 0-4 and renders X.
    void SetStack(std::initializer_list<DualValue> levels) {
        std::size_t i = 0;
        for (const DualValue& v : levels)
            engine.state.stack[i++] = v;
        engine.state.flags = (engine.state.flags & MODE_MASK) | ENTRY_RESULT;
        engine.ShowX();
    }
    void SetMode(std::uint32_t mode) {
        engine.state.flags = (engine.state.flags & ~MODE_MASK) | mode;
        engine.ShowX();
    }

    std::string Display() const { return view.display; }
    std::string Mode() const { return view.mode; }
    std::string Prefix() const { return view.prefix; }
    const DualValue& X() const { return engine.state.X(); }
    const DualValue& Level(int i) const { return engine.state.stack[static_cast<std::size_t>(i)]; }
    std::uint32_t Flags() const { return engine.state.flags; }

    CRecordingView view;
    CCalcEngine engine{view};
};

} // namespace kalvo::test
