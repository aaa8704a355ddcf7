// View state, identity and the life cycle, through the interactive host.
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Views.h"
#include "platform/ui/host/UIDriver.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

RenderOptions small() {
    RenderOptions options;
    options.size = {300, 400};
    return options;
}

struct Counter {
    std::string label;
    View body(ViewContext& context) const {
        auto count = context.state("count", 0);
        return Button(label + " " + std::to_string(*count), [count] { count.set(*count + 1); });
    }
};

struct Toggleable {
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        std::vector<View> children{View(Button("toggle", [shown] { shown.set(!*shown); }))};
        if (*shown)
            children.push_back(View(Counter{"inner"}));
        return VStack(children);
    }
};

TEST(StateTests, StateSurvivesRebuildingAndIsDroppedWhenTheViewLeaves) {
    UIDriver driver(View(Toggleable{}), small());
    driver.tap("inner 0");
    driver.tap("inner 1");
    driver.expect("inner 2");
    driver.tap("toggle"); // the counter leaves the tree
    driver.expectNo("inner 2");
    driver.tap("toggle"); // and comes back as a new view
    driver.expect("inner 0");
}

TEST(StateTests, SiblingsOfOneTypeKeepTheirOwnState) {
    UIDriver driver(View(VStack({View(Counter{"a"}), View(Counter{"b"})})), small());
    driver.tap("b 0");
    driver.expect("a 0");
    driver.expect("b 1");
}

struct Roster {
    View body(ViewContext& context) const {
        auto names = context.state("names", std::vector<std::string>{"x", "y"});
        std::vector<View> rows;
        rows.push_back(View(Button("reverse", [names] {
            auto reversed = *names;
            std::reverse(reversed.begin(), reversed.end());
            names.set(reversed);
        })));
        rows.push_back(View(ForEach(
            *names, [](const std::string& name) { return name; },
            [](const std::string& name) { return View(Counter{name}); })));
        return VStack(rows);
    }
};

TEST(StateTests, ExplicitIdsKeepStateWhenRowsMove) {
    UIDriver driver(View(Roster{}), small());
    driver.tap("y 0");
    driver.tap("reverse");
    driver.expect("y 1");
    driver.expect("x 0");
    // y is drawn first now
    EXPECT_LT(driver.find("y 1").frame.minY(), driver.find("x 0").frame.minY());
}

struct Form {
    View body(ViewContext& context) const {
        auto settings = context.state("settings", std::pair<int, int>{1, 2});
        auto first = settings.binding().field(&std::pair<int, int>::first);
        return VStack({View(Text(std::to_string(settings->first) + "/" + std::to_string(settings->second))),
                       View(Button("bump", [first] { first.set(first.get() + 10); }))});
    }
};

TEST(StateTests, BindingsToStateAndToItsFieldsWriteThrough) {
    UIDriver driver(View(Form{}), small());
    driver.tap("bump");
    driver.expect("11/2");
    auto constant = Binding<int>::constant(4);
    constant.set(5);
    EXPECT_EQ(constant.get(), 4);
}

struct Watcher {
    std::shared_ptr<std::vector<int>> seen;
    View body(ViewContext& context) const {
        auto value = context.state("value", 0);
        auto seen = this->seen;
        return VStack({View(Button("same", [value] { value.set(*value); })),
                       View(Button("next", [value] { value.set(*value + 1); }))})
            .onChange(*value,
                      std::function<void(const int&)>([seen](const int& now) { seen->push_back(now); }));
    }
};

TEST(StateTests, OnChangeRunsOnlyForChangesNotTheFirstValue) {
    auto seen = std::make_shared<std::vector<int>>();
    UIDriver driver(View(Watcher{seen}), small());
    driver.tap("same");
    EXPECT_TRUE(seen->empty());
    driver.tap("next");
    driver.tap("next");
    EXPECT_EQ(*seen, (std::vector<int>{1, 2}));
}

struct LifeLog {
    std::shared_ptr<std::vector<std::string>> log;
    std::shared_ptr<std::optional<CancellationToken>> token;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        auto log = this->log;
        auto token = this->token;
        View child = Text("child")
                         .onAppear([log] { log->push_back("appear"); })
                         .onDisappear([log] { log->push_back("disappear"); })
                         .task([token](const CancellationToken& current) { *token = current; });
        return VStack({View(Button("hide", [shown] { shown.set(false); })), *shown ? child : View()});
    }
};

TEST(StateTests, AppearDisappearAndTaskFollowTheViewOnScreen) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto token = std::make_shared<std::optional<CancellationToken>>();
    UIDriver driver(View(LifeLog{log, token}), small());
    driver.settle(); // rebuilds while shown must not appear again
    ASSERT_TRUE(token->has_value());
    EXPECT_FALSE((*token)->isCancelled());
    driver.tap("hide");
    EXPECT_EQ(*log, (std::vector<std::string>{"appear", "disappear"}));
    EXPECT_TRUE((*token)->isCancelled());
}

struct Listener {
    std::shared_ptr<int> received;
    View body() const {
        auto received = this->received;
        return Text("listening").onReceive("TestNotification", [received](const Notification&) {
            ++*received;
        });
    }
};

TEST(StateTests, OnReceiveObservesWhileOnScreenOnly) {
    auto received = std::make_shared<int>(0);
    {
        UIDriver driver(View(Listener{received}), small());
        NotificationCenter::defaultCenter().post("TestNotification");
        driver.settle();
        EXPECT_EQ(*received, 1);
    }
    NotificationCenter::defaultCenter().post("TestNotification");
    MainQueue::main().runUntilIdle();
    EXPECT_EQ(*received, 1);
}

// Two of each life-cycle modifier on one view: each keeps its own record.
struct Doubled {
    std::shared_ptr<std::vector<std::string>> log;
    View body(ViewContext& context) const {
        auto shown = context.state("shown", true);
        auto a = context.state("a", 0);
        auto b = context.state("b", 0);
        auto log = this->log;
        auto note = [log](std::string what) { return [log, what] { log->push_back(what); }; };
        auto noteTask = [log](std::string what) {
            return [log, what](const CancellationToken&) {
                MainQueue::main().async([log, what] { log->push_back(what); });
            };
        };
        View child =
            Text("child")
                .onChange(*a, std::function<void(const int&)>(
                                  [log](const int& v) { log->push_back("a " + std::to_string(v)); }))
                .onChange(*b, std::function<void(const int&)>(
                                  [log](const int& v) { log->push_back("b " + std::to_string(v)); }))
                .onDisappear(note("gone 1"))
                .onDisappear(note("gone 2"))
                .task(noteTask("task 1"))
                .task(noteTask("task 2"), TaskPriority::background)
                .onReceive("DoubledNotification", [log](const Notification&) { log->push_back("heard 1"); })
                .onReceive("DoubledNotification", [log](const Notification&) { log->push_back("heard 2"); });
        return VStack({View(Button("a", [a] { a.set(*a + 1); })), View(Button("b", [b] { b.set(*b + 1); })),
                       View(Button("hide", [shown] { shown.set(false); })), *shown ? child : View()});
    }
};

TEST(StateTests, SeveralModifiersOfOneKindOnOneViewEachRun) {
    auto log = std::make_shared<std::vector<std::string>>();
    UIDriver driver(View(Doubled{log}), small());
    std::sort(log->begin(), log->end()); // the two tasks may finish in either order
    EXPECT_EQ(*log, (std::vector<std::string>{"task 1", "task 2"}));
    log->clear();
    driver.tap("b");
    driver.tap("a");
    NotificationCenter::defaultCenter().post("DoubledNotification");
    driver.settle();
    driver.tap("hide");
    // The outer modifier (the one written last) registers first.
    EXPECT_EQ(*log, (std::vector<std::string>{"b 1", "a 1", "heard 2", "heard 1", "gone 2", "gone 1"}));
}

class Model : public Observable {
public:
    std::vector<std::string> saved;
    Published<std::vector<std::string>> items{*this, {}, [this](const auto& list) { saved = list; }};
};

struct ModelView {
    std::shared_ptr<Model> model;
    View body() const {
        auto model = this->model;
        return VStack(
            {View(Text(std::to_string(model->items->size()) + " items")), View(Button("add", [model] {
                 auto list = *model->items;
                 list.push_back("one");
                 model->items = list;
             }))});
    }
};

TEST(StateTests, PublishedFieldsRebuildTheirReadersAndRunTheirObserver) {
    auto model = std::make_shared<Model>();
    UIDriver driver(View(ModelView{model}), small());
    driver.tap("add");
    driver.expect("1 items");
    EXPECT_EQ(model->saved, (std::vector<std::string>{"one"}));
    // A change made on another thread reaches the screen through the main queue.
    std::thread([model] { model->items = {"a", "b", "c"}; }).join();
    driver.settle();
    driver.expect("3 items");
}

TEST(StateTests, StaticRendersGiveStateItsInitialValue) {
    HeadlessHost host;
    auto tree = host.inspect(View(Counter{"n"}), small());
    EXPECT_NE(tree.text("n 0"), nullptr);
}

} // namespace
