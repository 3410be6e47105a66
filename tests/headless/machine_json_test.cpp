// kalvo-keys --json read back: the object printed after the run describes the same machine as
// the engine that performed the same keys here.
#include "calc_session.h"
#include "key_runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace kalvo {
namespace {

using nlohmann::json;

// 1e60 squared five times overflows to an infinity; inf - inf is a NaN; CHS of 0 is -0.0.
const std::string kKeys =
    "1 " +
    [] {
        std::string zeros;
        for (int i = 0; i < 60; ++i)
            zeros += "0 ";
        return zeros;
    }() +
    "ENTER X ENTER X ENTER X ENTER X ENTER X STO 3 ENTER - STO A 0 CHS STO 5 " +
    "DEC 7 CHS ENTER HEX bit:63 f . type:x STO";

struct ProcessResult {
    std::string output;
    int status = -1;
};

ProcessResult RunKeys(const std::string& arguments) {
    ProcessResult run;
    const std::string command = std::string(KALVO_KEYS_PATH) + " " + arguments;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return run;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        run.output.append(buffer, count);
    run.status = pclose(pipe.release());
    return run;
}

// F as the schema writes it: a number, or "inf", "-inf", "nan".
void ExpectFloat(const json& value, double f) {
    if (std::isnan(f)) {
        EXPECT_EQ(value, "nan");
    } else if (std::isinf(f)) {
        EXPECT_EQ(value, f > 0 ? "inf" : "-inf");
    } else {
        ASSERT_TRUE(value.is_number());
        // Bit for bit: -0.0 stays negative.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value.get<double>()),
                  std::bit_cast<std::uint64_t>(f));
    }
}

void ExpectValue(const json& value, const DualValue& expected) {
    EXPECT_EQ(value.at("B").get<std::int64_t>(), expected.B);
    const auto pattern = static_cast<std::uint64_t>(expected.B);
    EXPECT_EQ(std::stoull(value.at("hex").get<std::string>(), nullptr, 16), pattern);
    ExpectFloat(value.at("F"), expected.F);
}

TEST(MachineJsonTest, DescribesTheSameMachineAsTheEngine) {
    CHeadlessView view;
    CCalcEngine engine(view);
    InitCalculator(engine);
    CKeyScript script;
    std::size_t start = 0;
    while (start < kKeys.size()) {
        const std::size_t end = std::min(kKeys.find(' ', start), kKeys.size());
        ASSERT_TRUE(script.Add(kKeys.substr(start, end - start)));
        start = end + 1;
    }
    script.Run(engine, view, nullptr);
    CloseCalculator(engine);

    const ProcessResult run = RunKeys("--json " + kKeys);
    // The usual output (message boxes, the display) comes first, then the object on one line.
    const std::size_t lastLine = run.output.rfind('\n', run.output.size() - 2);
    ASSERT_NE(lastLine, std::string::npos) << run.output;
    const std::string usual = run.output.substr(0, lastLine);
    EXPECT_EQ(usual.substr(usual.rfind('\n') + 1), Latin1ToUtf8(view.display));
    const json machine = json::parse(run.output.substr(lastLine + 1));

    const CalcState& state = engine.state;
    EXPECT_EQ(machine.at("flags"), state.flags);
    EXPECT_EQ(machine.at("mode"), state.Mode());
    EXPECT_EQ(machine.at("entryState"), state.EntryState());
    const json& pending = machine.at("pending");
    EXPECT_EQ(pending.at("sto"), (state.flags & STO_PENDING) != 0);
    EXPECT_EQ(pending.at("rcl"), (state.flags & RCL_PENDING) != 0);
    EXPECT_EQ(pending.at("f"), (state.flags & F_PREFIX) != 0);
    EXPECT_EQ(pending.at("g"), (state.flags & G_PREFIX) != 0);
    EXPECT_EQ(pending.at("digits"), (state.flags & DIGITS_PENDING) != 0);
    EXPECT_EQ(machine.at("floatDigits"), state.floatDigits);
    EXPECT_EQ(machine.at("decimalSeparator"), std::string(1, state.decimalSeparator));
    EXPECT_EQ(machine.at("display"), Latin1ToUtf8(engine.displayText));
    EXPECT_EQ(machine.at("modeText"), engine.modeText);
    EXPECT_EQ(machine.at("prefix"), engine.prefixText);
    ASSERT_EQ(machine.at("stack").size(), state.stack.size());
    for (std::size_t i = 0; i < state.stack.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        ExpectValue(machine.at("stack").at(i), state.stack[i]);
    }
    ASSERT_EQ(machine.at("registers").size(), state.regs.size());
    for (std::size_t i = 0; i < state.regs.size(); ++i) {
        SCOPED_TRACE("register " + std::to_string(i));
        ExpectValue(machine.at("registers").at(i), state.regs[i]);
    }

    // The run did reach the values the schema spells out, so the loops above checked them.
    EXPECT_TRUE(std::isinf(state.regs[3].F));
    EXPECT_TRUE(std::isnan(state.regs[10].F));
    EXPECT_TRUE(std::signbit(state.regs[5].F));
    EXPECT_EQ(state.X().B, std::int64_t{0x7FFFFFFFFFFFFFF9});
    EXPECT_TRUE(state.flags & STO_PENDING);
}

TEST(MachineJsonTest, NothingIsPrintedForABadToken) {
    const ProcessResult run = RunKeys("--json bit:64 2>/dev/null");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(WEXITSTATUS(run.status), 2);
}

} // namespace
} // namespace kalvo
