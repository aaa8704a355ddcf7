// Hit testing, the gesture arena and keyboard focus of the interactive host.
#include "platform/foundation/MainQueue.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

RenderOptions canvas() {
    RenderOptions options;
    options.size = {300, 300};
    return options;
}

using Log = std::shared_ptr<std::vector<std::string>>;

std::function<void()> record(const Log& log, std::string what) {
    return [log, what] { log->push_back(what); };
}

struct Counter2 {
    View body(ViewContext& context) const {
        auto count = context.state("count", 0);
        return Button("count " + std::to_string(*count), [count] { count.set(*count + 1); });
    }
};

TEST(InteractionTests, TheInnermostAnswerWinsAndButtonsBeatOuterTaps) {
    auto log = std::make_shared<std::vector<std::string>>();
    View view = VStack({View(Button("button", record(log, "button"))),
                        View(Text("plain").onTapGesture(record(log, "inner")))})
                    .onTapGesture(record(log, "outer"));
    UIDriver driver(view, canvas());
    driver.tap("button");
    driver.tap("plain");
    EXPECT_EQ(*log, (std::vector<std::string>{"button", "inner"}));
}

TEST(InteractionTests, HitRegionsFollowContentShapesClipsAndHitTestingRules) {
    auto log = std::make_shared<std::vector<std::string>>();
    struct Case {
        const char* name;
        View view;
        CGPoint point;
        std::vector<std::string> expected;
    };
    // A 200x100 frame around a 20x20 square: empty space is not hit without a content shape.
    View square = View(Color(1, 0, 0)).frame(20, 20).frame(200, 100);
    std::vector<Case> cases{
        {"empty space", square.onTapGesture(record(log, "tap")), {20, 150}, {}},
        {"drawn content", square.onTapGesture(record(log, "tap")), {150, 150}, {"tap"}},
        {"content shape",
         square.contentShape(Rectangle()).onTapGesture(record(log, "tap")),
         {60, 110},
         {"tap"}},
        {"let through",
         ZStack({View(View(Color(0, 0, 1)).onTapGesture(record(log, "behind"))),
                 View(View(Color(1, 0, 0)).onTapGesture(record(log, "front")).allowsHitTesting(false))}),
         {150, 150},
         {"behind"}},
        {"front first",
         ZStack({View(View(Color(0, 0, 1)).onTapGesture(record(log, "behind"))),
                 View(View(Color(1, 0, 0)).onTapGesture(record(log, "front")))}),
         {150, 150},
         {"front"}},
        {"clipped away",
         View(Color(0, 1, 0)).frame(300, 300).onTapGesture(record(log, "clipped")).frame(100, 100).clipped(),
         {50, 50},
         {}},
        {"disabled", Button("off", record(log, "off")).disabled(), {150, 150}, {}},
    };
    for (auto& example : cases) {
        log->clear();
        UIDriver driver(example.view, canvas());
        driver.tap(example.point);
        EXPECT_EQ(*log, example.expected) << example.name;
    }
}

TEST(InteractionTests, DragsWinByDirectionSoRowsAndScrollingDoNotFight) {
    auto log = std::make_shared<std::vector<std::string>>();
    DragGesture row{.direction = DragGesture::Direction::horizontal,
                    .onEnded = [log](const DragValue& value) {
                        log->push_back("row " + std::to_string(int(value.translation.width)));
                    }};
    DragGesture scroller{.direction = DragGesture::Direction::vertical,
                         .onEnded = [log](const DragValue& value) {
                             log->push_back("scroll " + std::to_string(int(value.translation.height)));
                         }};
    View view = Text("row")
                    .frame(300, 44)
                    .contentShape(Rectangle())
                    .gesture(row)
                    .onTapGesture(record(log, "tap"))
                    .frame(300, 300)
                    .contentShape(Rectangle())
                    .gesture(scroller);
    UIDriver driver(view, canvas());
    driver.swipe(UIDriver::Direction::left, "row", 100);
    driver.swipe(UIDriver::Direction::up, "row", 80);
    driver.tap("row");
    EXPECT_EQ(*log, (std::vector<std::string>{"row -100", "scroll -80", "tap"}));
}

TEST(InteractionTests, LongPressAndRightClickOpenContextMenusButATapDoesNot) {
    auto log = std::make_shared<std::vector<std::string>>();
    View view = Text("item").onTapGesture(record(log, "tap")).contextMenuAction(record(log, "menu"));
    UIDriver driver(view, canvas());
    driver.longPress("item");
    driver.rightClick("item");
    driver.tap("item");
    EXPECT_EQ(*log, (std::vector<std::string>{"menu", "menu", "tap"}));
}

// A minimal focusable field: what it types goes to its state.
struct Field {
    std::string name;
    Log log;
    View body(ViewContext& context) const {
        auto text = context.state("text", std::string());
        auto focused = context.state("focused", false);
        auto log = this->log;
        auto name = this->name;
        KeyboardHandler keyboard{
            .key =
                [log, name](const KeyEvent& key) {
                    if (key.key != Key::returnKey)
                        return false;
                    log->push_back(name + " submitted");
                    return true;
                },
            .text = [text](const TextInputEvent& input) { text.set(*text + input.text); },
            .isFocused = focused.binding(),
        };
        return Text(name + ":" + *text + (*focused ? "|" : ""))
            .frame(200, 30)
            .interaction({.keyboard = keyboard, .hitAnywhereInFrame = true}, "TextField");
    }
};

TEST(InteractionTests, KeyboardFocusMovesByTapAndTabAndTypingGoesToTheFocusedView) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto escape = record(log, "escape");
    View view =
        VStack({View(Field{"a", log}), View(Field{"b", log})}).interaction({.escape = escape}, "Sheet");
    UIDriver driver(view, canvas());
    driver.type("lost"); // nothing focused yet
    driver.tap("a:");
    driver.type("hi");
    driver.expect("a:hi|");
    driver.pressTab();
    driver.type("yo");
    driver.expect("a:hi");
    driver.expect("b:yo|");
    driver.pressReturn();
    driver.pressEscape();
    EXPECT_EQ(*log, (std::vector<std::string>{"b submitted", "escape"}));
}

struct Bound {
    View body(ViewContext& context) const {
        auto focused = context.state("focused", false);
        KeyboardHandler keyboard{.isFocused = focused.binding()};
        return VStack(
            {View(Button("focus", [focused] { focused.set(true); })),
             View(Button("unfocus", [focused] { focused.set(false); })),
             View(Text(*focused ? "editing" : "idle").interaction({.keyboard = keyboard}, "TextField"))});
    }
};

TEST(InteractionTests, AFocusStateSetInCodeMovesTheFocus) {
    UIDriver driver(View(Bound{}), canvas());
    driver.tap("focus");
    EXPECT_FALSE(driver.host().focusedIdentity().empty());
    driver.expect("editing");
    driver.tap("unfocus");
    EXPECT_TRUE(driver.host().focusedIdentity().empty());
}

TEST(InteractionTests, AFailedFindSaysWhatIsOnScreen) {
    UIDriver driver(View(VStack({View(Text("Hello")), View(Text("World"))})), canvas());
    try {
        driver.tap("Goodbye");
        FAIL() << "found a text that is not there";
    } catch (const DriverError& error) {
        EXPECT_NE(std::string(error.what()).find("\"Hello\" \"World\""), std::string::npos) << error.what();
    }
}

TEST(InteractionTests, ScriptsDriveAScreenAndNameTheLineThatFailed) {
    UIDriver driver(View(VStack({View(Counter2{}), View(Text("static"))})), canvas());
    std::istringstream script("# comment\n\ntap \"count 0\"\nexpect \"count 1\"\nwait 0.5\n");
    EXPECT_NO_THROW(runDriverScript(driver, script, std::filesystem::temp_directory_path()));
    struct Bad {
        const char* script;
        const char* message;
    };
    for (const auto& bad :
         {Bad{"expect \"count 1\"\nexpect \"nope\"\n", "line 2: expected \"nope\""},
          Bad{"fly \"x\"\n", "line 1: unknown command"}, Bad{"tap \"unterminated\n", "line 1: unterminated"},
          Bad{"snapshot ../escape\n", "line 1: snapshot names"},
          Bad{"wait soon\n", "line 1: \"soon\" is not a number"}}) {
        std::istringstream in(bad.script);
        try {
            runDriverScript(driver, in, std::filesystem::temp_directory_path());
            ADD_FAILURE() << bad.script;
        } catch (const DriverError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
        }
    }
}

// A reply from the network lands on the main queue in real time, whatever the test clock says.
TEST(InteractionTests, ScriptsAwaitTextThatAReplyBrings) {
    struct Reply : Observable {
        Published<bool> arrived{*this, false};
    };
    struct Late {
        std::shared_ptr<Reply> reply;
        View body() const { return Text(reply->arrived.get() ? "arrived" : "waiting"); }
    };
    auto reply = std::make_shared<Reply>();
    auto release = std::make_shared<std::promise<void>>();
    // A thread of its own, as the URL session's: the driver's settling does not wait for it.
    std::thread session([reply, released = release->get_future()] {
        released.wait();
        MainQueue::main().async([reply] { reply->arrived = true; });
    });
    UIDriver driver{View(Late{reply}), canvas()};
    std::istringstream before("expect-no \"arrived\"\nawait \"arrived\" 0.1\n");
    EXPECT_THROW(runDriverScript(driver, before, std::filesystem::temp_directory_path()), DriverError);
    release->set_value();
    session.join();
    std::istringstream after("await \"arrived\" 30\n");
    EXPECT_NO_THROW(runDriverScript(driver, after, std::filesystem::temp_directory_path()));
    std::istringstream never("await \"never\" 0.1\n");
    try {
        runDriverScript(driver, never, std::filesystem::temp_directory_path());
        ADD_FAILURE() << "awaited a text that never comes";
    } catch (const DriverError& error) {
        EXPECT_NE(std::string(error.what()).find("line 1: waited"), std::string::npos) << error.what();
    }
}

} // namespace

// Delays such as "0.75 s later" are checked against exactly that time, a frame at a time.
TEST(InteractionTests, AdvancingTheDriverReachesABlockDueAtExactlyThatTime) {
    for (double delay : {0.2, 0.75, 1.0, 1.0 / 60}) {
        SCOPED_TRACE(delay);
        UIDriver driver(Text("idle"), canvas());
        auto ran = std::make_shared<bool>(false);
        MainQueue::main().asyncAfter(delay, [ran] { *ran = true; });
        driver.advance(delay - 0.01);
        EXPECT_FALSE(*ran);
        driver.advance(0.01);
        EXPECT_TRUE(*ran);
    }
}
