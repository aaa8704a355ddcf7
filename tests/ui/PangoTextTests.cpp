#include "platform/ui/Views.h"
#include "platform/ui/cairo/PangoTextMeasurer.h"
#include "platform/ui/host/HeadlessHost.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace platform;

namespace {

TextLayoutRequest request(const std::string& text, Font font, std::optional<CGFloat> width = std::nullopt,
                          std::optional<int> lineLimit = std::nullopt, double scale = 1) {
    TextLayoutRequest request;
    request.runs.push_back({text, ResolvedFont::of(font), {0, 0, 0, 1}, 0, 0, std::nullopt});
    request.width = width;
    request.lineLimit = lineLimit;
    request.scale = scale;
    return request;
}

const PangoTextMeasurer& pango() {
    return PangoTextMeasurer::shared();
}

// Every design must come out in its own family: a missing font package would silently fall back
// to another face and change every text's size.
TEST(PangoTextTest, EveryDesignResolvesToItsOwnFamily) {
    for (auto design :
         {Font::Design::default_, Font::Design::rounded, Font::Design::serif, Font::Design::monospaced}) {
        std::string family = Font::familyName(design);
        EXPECT_EQ(PangoTextMeasurer::resolvedFamily(family), family) << "font package missing for " << design;
    }
    EXPECT_EQ(PangoTextMeasurer::resolvedFamily("Material Icons"), "Material Icons");
}

TEST(PangoTextTest, DesignsAndWeightsMeasureDifferently) {
    std::string text = "Mossvale Studio 1,234,567";
    double regular = pango().measure(request(text, Font::system(17))).size.width;
    EXPECT_GT(pango().measure(request(text, Font::system(17, Font::Weight::black))).size.width, regular);
    EXPECT_NE(pango()
                  .measure(request(text, Font::system(17, Font::Weight::regular, Font::Design::monospaced)))
                  .size.width,
              regular);
    EXPECT_NE(pango()
                  .measure(request(text, Font::system(17, Font::Weight::regular, Font::Design::serif)))
                  .size.width,
              regular);
}

TEST(PangoTextTest, WrapsAtTheWidthWithinTheLineLimit) {
    std::string text = "Add a channel in the app, then tap this widget while editing";
    auto ideal = pango().measure(request(text, Font::system(11, Font::Weight::medium)));
    EXPECT_EQ(ideal.lineCount, 1);
    EXPECT_GT(ideal.size.width, 150);

    auto wrapped = pango().measure(request(text, Font::system(11, Font::Weight::medium), 150.0));
    EXPECT_GT(wrapped.lineCount, 1);
    EXPECT_LE(wrapped.size.width, 150);
    EXPECT_FALSE(wrapped.truncated);
    EXPECT_NEAR(wrapped.size.height, wrapped.lineHeight * wrapped.lineCount, 1e-6);

    auto cut = pango().measure(request(text, Font::system(11, Font::Weight::medium), 150.0, 1));
    EXPECT_EQ(cut.lineCount, 1);
    EXPECT_TRUE(cut.truncated);
    EXPECT_LE(cut.size.width, 150);
}

TEST(PangoTextTest, ReportsALineThatStartsInsideAWord) {
    Font bold = Font::system(24, Font::Weight::bold);
    double number = pango().measure(request("98,765,432", bold)).size.width;
    auto split = pango().measure(request("98,765,432", bold, number * 0.8));
    EXPECT_EQ(split.lineCount, 2);
    EXPECT_TRUE(split.wordBroken);

    Font caption = Font::system(12);
    double word = pango().measure(request("subscribers", caption)).size.width;
    auto wrapped = pango().measure(request("Total subscribers", caption, word + 1));
    EXPECT_EQ(wrapped.lineCount, 2);
    EXPECT_FALSE(wrapped.wordBroken);
    auto paragraphs = pango().measure(request("Total\nviews", caption, 500.0));
    EXPECT_EQ(paragraphs.lineCount, 2);
    EXPECT_FALSE(paragraphs.wordBroken);
}

TEST(PangoTextTest, NumberTooWideShrinksOntoOneLineInsteadOfSplitting) {
    Font bold = Font::system(24, Font::Weight::bold);
    double ideal = pango().measure(request("98,765,432", bold)).size.width;
    HeadlessHost host;
    auto tree = host.inspect(Text::verbatim("98,765,432")
                                 .font(bold)
                                 .minimumScaleFactor(0.3)
                                 .accessibilityIdentifier("count")
                                 .frame({.width = ideal * 0.8, .alignment = Alignment::leading}),
                             RenderOptions{.size = {300, 100}});
    const LayoutNode* count = tree.find("count");
    ASSERT_NE(count, nullptr) << tree;
    EXPECT_EQ(count->text->linesUsed, 1);
    EXPECT_FALSE(count->text->truncated);
    EXPECT_LE(count->text->scaleApplied, 0.81);
    EXPECT_GE(count->text->scaleApplied, 0.75);
    EXPECT_LE(count->frame.width(), ideal * 0.8 + 1e-6);
}

TEST(PangoTextTest, ScaleShrinksTheLayoutInProportion) {
    auto full = pango().measure(request("1,234,567", Font::system(40, Font::Weight::bold)));
    auto half = pango().measure(
        request("1,234,567", Font::system(40, Font::Weight::bold), std::nullopt, std::nullopt, 0.5));
    EXPECT_NEAR(half.size.width, full.size.width / 2, 0.5);
    EXPECT_NEAR(half.size.height, full.size.height / 2, 0.5);
}

TEST(PangoTextTest, MeasuresTheSameOnEveryThread) {
    // Each thread has its own Pango context; a very wide width gives the same lines as no width
    // but is measured afresh rather than answered from the shared cache.
    std::vector<std::string> texts{"Total subscribers", "Total views", "Select Your Channel", "12:45 PM"};
    std::vector<TextMetrics> results(texts.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < texts.size(); ++i)
        threads.emplace_back([&, i] { results[i] = pango().measure(request(texts[i], Font::system(12))); });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto expected = pango().measure(request(texts[i], Font::system(12), 10000.0));
        EXPECT_NEAR(results[i].size.width, expected.size.width, 1e-6) << texts[i];
        EXPECT_EQ(results[i].size.height, expected.size.height) << texts[i];
    }
}

// Counts what reaches the measurer behind the cache.
class CountingMeasurer : public TextMeasurer {
public:
    TextMetrics measure(const TextLayoutRequest& request) const override {
        ++calls;
        return FixedWidthTextMeasurer().measure(request);
    }
    mutable std::atomic<int> calls{0};
};

TextLayoutRequest numbered(int i) {
    return request("Channel " + std::to_string(i), Font::system(12));
}

class MeasurementCacheTest : public ::testing::Test {
protected:
    static constexpr int capacity = 100;
    CountingMeasurer source;
    CachingTextMeasurer cache{source, capacity};

    int callsFor(int first, int last) {
        int before = source.calls;
        for (int i = first; i < last; ++i)
            cache.measure(numbered(i));
        return source.calls - before;
    }
};

TEST_F(MeasurementCacheTest, WorkingSetAboveCapacityKeepsItsRecentEntries) {
    EXPECT_EQ(callsFor(0, capacity + 10), capacity + 10);
    EXPECT_EQ(cache.count(), std::size_t(capacity));
    // The last `capacity` texts stay; only the oldest ten were forgotten.
    EXPECT_EQ(callsFor(10, capacity + 10), 0);
    EXPECT_EQ(callsFor(0, 10), 10);
    EXPECT_EQ(cache.count(), std::size_t(capacity));
}

TEST_F(MeasurementCacheTest, AHitMakesAnEntryRecent) {
    callsFor(0, capacity);
    callsFor(0, 1);                   // 0 is now the most recent, 1 the oldest
    callsFor(capacity, capacity + 1); // pushes out 1
    EXPECT_EQ(callsFor(0, 1), 0);
    EXPECT_EQ(callsFor(2, capacity + 1), 0);
    EXPECT_EQ(callsFor(1, 2), 1);
}

TEST_F(MeasurementCacheTest, ThreadsSharingTheCacheGetTheSourceAnswers) {
    // Each thread walks a window that overlaps its neighbours', so hits, stores and evictions of
    // the same entries race; under the sanitizer a broken list or map shows here.
    FixedWidthTextMeasurer plain;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (int i = t * 20; i < t * 20 + 60; ++i)
                    if (cache.measure(numbered(i)) != plain.measure(numbered(i)))
                        ++wrong;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(cache.count(), std::size_t(capacity));
}

} // namespace
