// kalvo-keys runs on CRunnerView, whose exchange skips the reads when nothing changed and does a
// push in one call. These tests run the same keys and outside edits on it and on the plain
// headless view (one control at a time) and expect the same thing seen after every step.
#include "key_runner.h"

#include "calc_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kalvo {
namespace {

// One step: keys to run, or an edit made to the view's controls from outside the engine.
struct Step {
    std::vector<std::string> keys;
    std::function<void(CHeadlessView&)> edit;
};

// Everything a user or a script can see after each step, messages included.
std::vector<std::string> Observe(CHeadlessView& view, const std::vector<Step>& steps) {
    std::vector<std::string> seen;
    view.onMessage = [&](std::string_view text) { seen.push_back("box:" + std::string(text)); };
    CCalcEngine engine(view);
    InitCalculator(engine);
    for (const Step& step : steps) {
        if (step.edit) step.edit(view);
        CKeyScript script;
        for (const std::string& key : step.keys)
            EXPECT_TRUE(script.Add(key)) << key;
        script.Run(engine, view, [&](std::string_view token, int beeps) {
            seen.push_back(std::string(token) + "|" + view.display + "|" + view.mode + "|" +
                           view.status + "|" + view.prefix + "|" + std::to_string(view.saveCheck) +
                           "|" + std::to_string(view.displayLimit) +
                           (view.displaySelected ? "|selected|" : "||") + std::to_string(beeps));
        });
        seen.push_back("engine:" + engine.displayText + "|" + engine.modeText + "|" +
                       engine.statusText + "|" + engine.prefixText + "|" +
                       std::to_string(engine.saveChecked));
    }
    return seen;
}

TEST(RunnerViewTest, SeesWhatTheControlByControlViewSees) {
    const auto keys = [](std::vector<std::string> k) { return Step{std::move(k), nullptr}; };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {
            "arithmetic and modes",
            {keys({"1", "2", ".", "5", "ENTER", "3", "X", "DEC", "CHS", "HEX", "f", "X", "BIN"})},
        },
        {"a display over the limit is refused at the next pull, then typed over",
         {keys({"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "ENTER", "X", "X", "X"}),
          keys({"ENTER", "+", "f", "HEX", "type:a", "BSP"})}},
        {"the save box clicked, and locked from outside",
         {keys({"save", "1", "save"}),
          Step{{"save", "2"}, [](CHeadlessView& v) { v.saveEnabled = false; }}}},
        {"character mode typing and erase",
         {keys({"6", "5", "f", "HEX", "type:b", "type:cd", "erase", "type:\xC3\xA9"})}},
        {"the mode text changed from outside, within and over its limit",
         {Step{{"1"}, [](CHeadlessView& v) { v.mode = "HEX"; }},
          Step{{"2"}, [](CHeadlessView& v) { v.mode = "FLOAT"; }}}},
        {"status and prefix changed from outside while the display stays",
         {Step{{"1"}, [](CHeadlessView& v) { v.status.assign(1, 'x'); }},
          Step{{"2"}, [](CHeadlessView& v) { v.prefix.assign(1, 'g'); }},
          Step{{"f", "STO", "3"}, [](CHeadlessView& v) { v.status = std::string(101, 's'); }}}},
        {"paste and copy", {keys({"paste:42", "ENTER", "paste:x", "DEC", "copy:shown", "+"})}},
        {"the check state changed from outside",
         {Step{{"1", "+"}, [](CHeadlessView& v) { v.saveCheck = 2; }}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CHeadlessView plain;
        CRunnerView runner;
        const auto expected = Observe(plain, row.steps);
        EXPECT_EQ(Observe(runner, row.steps), expected);
        EXPECT_FALSE(expected.empty());
    }
}

} // namespace
} // namespace kalvo
