/*
 * Builds the board's list screen and its new-request form from the shared FeatureBoard state. On
 * each render, FeatureBoardListView reads the configuration, theme and phase, then shows a
 * spinner, a failure view with a retry button, or a scroll of cards with vote buttons and an add
 * button. Buttons and the sheet capture a copy of the board. Copies share the model, so reload,
 * toggleVote and submit called on them change the same state the view reads. FeatureRequestForm
 * keeps its fields in view state, sends them through submit, and shows an alert with the reason
 * when that fails.
 */
#include "platform/app/FeatureBoardView.h"

namespace platform {

namespace {

constexpr CGFloat cardCornerRadius = 12;
constexpr CGFloat voteControlWidth = 52;

// The upvote mark: a triangle pointing up, drawn here since the symbol table has none.
struct UpTriangle : ShapeBase<UpTriangle> {
    // Apex at the middle of the top edge and base along the bottom edge of rect, so the mark
    // scales with the frame it is given.
    Path path(CGRect rect) const override {
        Path path;
        path.move({rect.origin.x + rect.size.width / 2, rect.origin.y});
        path.addLine({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
        path.addLine({rect.origin.x, rect.origin.y + rect.size.height});
        path.closeSubpath();
        return path;
    }
    std::string name() const override { return "UpTriangle"; }
};

// True for an empty string and for one made only of spaces, tabs and line breaks, so a title of
// spaces counts as no title.
bool blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The count with its mark; filled in the primary colour once this user voted.
View voteControl(const FeatureBoard& board, const FeatureRequest& request, const Color& primary) {
    // Voted: a white mark and count on a solid primary fill. Not voted: primary ink on primary at
    // 12% opacity.
    Color ink = request.voted ? Color(UIColor::whiteColor()) : primary;
    View label =
        VStack(HorizontalAlignment::center, 4,
               {View(UpTriangle().fill(ink).frame(14, 10)), View(Text(std::to_string(request.votes))
                                                                     .font(Font::headline())
                                                                     .monospacedDigit()
                                                                     .foregroundColor(ink))})
            .frame(voteControlWidth, 58)
            .background(View(RoundedRectangle(10).fill(request.voted ? primary : primary.opacity(0.12))));
    // The captured board is const inside the closure, so a copy is made to call toggleVote; the
    // copy shares the model. The identifier carries the request id, so each vote button can be
    // told apart.
    return View(Button(ButtonAction{"vote " + request.id,
                                    [board, id = request.id] { FeatureBoard(board).toggleVote(id); }},
                       label))
        .buttonStyle(ButtonStyle::plain)
        .accessibilityIdentifier("vote " + request.id)
        .accessibilityLabel(request.voted ? "Voted, " + std::to_string(request.votes) : "Vote");
}

// The text is always "Open"; a FeatureRequest carries no status to show here.
View statusBadge(const Color& primary) {
    return Text("Open")
        .font(Font::caption())
        .fontWeight(Font::Weight::semibold)
        .foregroundColor(primary)
        .padding(EdgeInsets{3, 8, 3, 8})
        .background(View(Capsule().fill(primary.opacity(0.12))));
}

View card(const FeatureBoard& board, const FeatureRequest& request,
          const FeatureBoardConfiguration& configuration, const FeatureBoardTheme& theme) {
    Color primary(theme.primaryColor);
    std::vector<View> text;
    if (configuration.showStatusBadge)
        text.push_back(statusBadge(primary));
    text.push_back(View(Text(request.title).font(Font::headline()).foregroundColor(Color(UIColor::label()))));
    // An empty description adds no row, so the card leaves no blank line.
    if (!request.description.empty())
        text.push_back(View(Text(request.description)
                                .font(Font::subheadline())
                                .foregroundColor(Color(UIColor::secondaryLabel()))));
    if (configuration.showCommentSection)
        text.push_back(View(Text("Comments").font(Font::footnote()).foregroundColor(primary)));
    // The text column takes all the width to the left of the vote control, whose width is fixed.
    return HStack(VerticalAlignment::center, 12,
                  {View(VStack(HorizontalAlignment::leading, 4, text)
                            .frame({.maxWidth = infinity, .alignment = Alignment::leading})),
                   voteControl(board, request, primary)})
        .padding(EdgeInsets{14, 16, 14, 12})
        .background(View(RoundedRectangle(cardCornerRadius).fill(Color(theme.secondaryColor))))
        .id(request.id);
}

// Shows a fixed message rather than the board's failure text; Try Again reloads through a copy of
// the board.
View failureView(const FeatureBoard& board, const Color& primary) {
    return VStack(HorizontalAlignment::center, 16,
                  {View(Text("Network error. Please try again.")
                            .font(Font::body())
                            .foregroundColor(Color(UIColor::secondaryLabel()))
                            .multilineTextAlignment(TextAlignment::center)),
                   View(Button(ButtonAction{"retry", [board] { FeatureBoard(board).reload(); }},
                               View(Text("Try Again").font(Font::headline())))
                            .tint(primary))})
        .padding(32);
}

View addButton(const Color& primary, const State<bool>& showForm) {
    View label = HStack(VerticalAlignment::center, 8,
                        {View(Image::systemName("plus.circle.fill").font(Font::headline())),
                         View(Text("Add a Request").font(Font::headline()))})
                     .foregroundColor(Color(UIColor::whiteColor()))
                     .padding(EdgeInsets{14, 24, 14, 24})
                     .background(View(Capsule().fill(primary)))
                     .shadow(Color(UIColor::blackColor()).opacity(0.15), 8, 0, 4);
    return View(Button(ButtonAction{"add request", [showForm] { showForm.set(true); }}, label))
        .buttonStyle(ButtonStyle::plain);
}

// Segment 1 keeps only the requests this user voted for, still in vote order; 0 and any other
// value show them all.
std::vector<FeatureRequest> shown(std::vector<FeatureRequest> requests, int segment) {
    if (segment == 1)
        std::erase_if(requests, [](const FeatureRequest& request) { return !request.voted; });
    return requests;
}

} // namespace

View FeatureBoardListView::body(ViewContext& context) const {
    auto showForm = context.state("showForm", false);
    auto segment = context.state("segment", 0);
    auto configuration = board.configuration();
    auto theme = board.theme();
    Color primary(theme.primaryColor);
    auto phase = board.phase();

    View content;
    // idle also shows the spinner, since onAppear starts the first load.
    if (phase == FeatureBoardPhase::idle || phase == FeatureBoardPhase::loading) {
        content = View(ProgressView()).scaleEffect(1.5).frame({.maxWidth = infinity, .maxHeight = infinity});
    } else if (phase == FeatureBoardPhase::failed) {
        content = failureView(board, primary).frame({.maxWidth = infinity, .maxHeight = infinity});
    } else {
        std::vector<View> rows;
        if (configuration.showSegmentedControl)
            rows.push_back(View(Picker("Show", segment.binding(), {{"All", 0}, {"My Votes", 1}}))
                               .pickerStyle(PickerStyle::segmented));
        // The picker writes segment, and the list is filtered again from it on every render.
        auto requests = shown(board.requests(), *segment);
        for (const auto& request : requests)
            rows.push_back(card(board, request, configuration, theme));
        // Also shown when the My Votes filter leaves nothing.
        if (requests.empty())
            rows.push_back(View(Text("No requests yet. Be the first to add one.")
                                    .font(Font::subheadline())
                                    .foregroundColor(Color(UIColor::secondaryLabel())))
                               .padding(Edge::top, 40));
        // Room under the last card, so the add button never hides it.
        rows.push_back(View(Color(UIColor::clearColor())).frame(std::nullopt, 80));
        content = ScrollView(VStack(HorizontalAlignment::center, 12, rows)
                                 .padding(EdgeInsets{8, 16, 0, 16})
                                 .frame({.maxWidth = 650}));
    }

    // The background colour also fills the safe areas. The add button goes on top at the bottom
    // only once the list has loaded, so it cannot be tapped while loading or after a failure.
    std::vector<View> layers{View(Color(theme.tertiaryColor)).ignoresSafeArea(Edge::Set::all), content};
    if (phase == FeatureBoardPhase::loaded)
        layers.push_back(addButton(primary, showForm)
                             .padding(Edge::bottom, bottomPadding(configuration.addButtonBottomPadding)));
    return ZStack(Alignment::bottom, layers)
        .navigationTitle("Wishlist")
        .onAppear([board = board] {
            // Loads only from idle. After a failure the user must use Try Again, and a list that
            // has loaded is not fetched again when the screen reappears.
            if (board.phase() == FeatureBoardPhase::idle)
                FeatureBoard(board).reload();
        })
        .sheet(showForm.binding(), [board = board] { return View(FeatureRequestForm{board}); });
}

View FeatureRequestForm::body(ViewContext& context) const {
    auto title = context.state("title", std::string());
    auto description = context.state("description", std::string());
    auto email = context.state("email", std::string());
    auto submitting = context.state("submitting", false);
    auto problem = context.state("problem", std::string());
    auto showProblem = context.state("showProblem", false);
    auto dismiss = context.environment().presentationMode().dismissAction;
    auto configuration = board.configuration();
    Color primary(board.theme().primaryColor);

    using EmailField = FeatureBoardConfiguration::EmailField;
    // A required e-mail made only of whitespace counts as missing.
    bool emailMissing = configuration.emailField == EmailField::required && blank(*email);
    // Also false while a submit is in flight, so a second tap cannot add the request twice.
    bool canSubmit = !blank(*title) && !emailMissing && !*submitting;

    std::vector<View> sections{View(Section(
        {View(TextField("Title", title.binding())), View(TextField("Description", description.binding()))},
        {.header = Text("Your Idea")}))};
    if (configuration.emailField != EmailField::off)
        sections.push_back(View(Section(
            {View(TextField(configuration.emailField == EmailField::required ? "E-mail" : "E-mail (optional)",
                            email.binding()))},
            {.footer = Text("Only used to tell you when it ships.")})));

    // Checks again before sending. The title is read from state when the closure runs, but
    // emailMissing is the value computed at the render that made this closure.
    auto submit = [=, board = board] {
        if (blank(*title) || emailMissing)
            return;
        submitting.set(true);
        std::optional<std::string> address;
        // A blank e-mail in an optional field is sent as no e-mail rather than an empty one. When
        // the field is off, any text typed earlier is ignored.
        if (configuration.emailField != EmailField::off && !blank(*email))
            address = *email;
        // The completion clears submitting first, then either shows the reason in the alert or
        // closes the sheet when a dismiss action exists.
        FeatureBoard(board).submit(*title, *description, address, [=](std::optional<std::string> failure) {
            submitting.set(false);
            if (failure) {
                problem.set(*failure);
                showProblem.set(true);
            } else if (dismiss) {
                dismiss();
            }
        });
    };

    return NavigationStack(
        View(Form(sections))
            .navigationTitle("New Request")
            .navigationBarTitleDisplayMode(NavigationBarTitleDisplayMode::inline_)
            .toolbar({ToolbarItem(ToolbarItemPlacement::navigationBarLeading, Button("Cancel", dismiss)),
                      ToolbarItem(ToolbarItemPlacement::navigationBarTrailing,
                                  View(Button("Submit", submit)).disabled(!canSubmit))})
            .tint(primary)
            .alert("Could Not Add the Request", showProblem.binding(),
                   {DialogButton{"OK", ButtonRole::cancel}}, *problem));
}

} // namespace platform
