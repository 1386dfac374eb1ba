/*
 * Supplies the report tests with videos and definitions, runs reports on a print table of their
 * own, and turns the output into lines that can be compared. RunFixture derives, opens and orders
 * the print table, then keeps a ReportRun on it until the destructor takes everything down again.
 * Its page methods write into TextLines, while a RecordingTarget given to the same run notes the
 * drawing calls. DrawnContent and TextContent reduce the two kinds of output to the same form.
 */
#include "reportfixture.h"

#include "reports/reportfile.h"

#include "common/textformat.h"
#include "store/fieldcatalogue.h"

#include <gtest/gtest.h>

namespace kelvra::test {

namespace {

// Sets only the fields that nearly every video needs; the others keep the defaults of VideoRecord
// until the caller fills them in. The counter and the media number are text, so leading zeros
// survive.
VideoRecord Video(const QString& title, const QString& year, const QString& category, const QString& rating,
                  const QString& personal, const QString& media, const QString& counter, double price)
{
    VideoRecord v;
    v.Title = title;
    v.Year = year;
    v.Category = category;
    v.Rating = rating;
    v.PersonalRate = personal;
    v.MediaNum = media;
    v.CounterStart = counter;
    v.ListPrice = price;
    return v;
}

// Makes an item that prints a catalogue element. The casts narrow without a check, so element must
// fit 8 bits and width 16.
ReportItem Field(int element, int width)
{
    ReportItem item;
    item.ItemName = DisplayLabel(element);
    item.Element = std::uint8_t(element);
    item.Width = std::int16_t(width);
    return item;
}

// A label is told from a field by its ItemName; the text to print goes into Label and Element
// keeps its default.
ReportItem Label(const QString& text, int width)
{
    ReportItem item;
    item.ItemName = kLabelItemName;
    item.Width = std::int16_t(width);
    item.Label = text;
    return item;
}

ReportItem Filler(int width)
{
    ReportItem item;
    item.ItemName = kFillerItemName;
    item.Width = std::int16_t(width);
    return item;
}

// Writes every slot of the line, not just those given, so nothing from the starting definition
// remains. Unused slots become fillers of width 0, which end the line.
void SetLine(ReportLine& line, const std::vector<ReportItem>& items)
{
    for (size_t i = 0; i < line.Items.size(); ++i) {
        line.Items[i] = i < items.size() ? items[i] : Filler(0);
    }
}

} // namespace

// Media 12, 3 and 7 each hold two videos with different counters, so a sort by media alone leaves
// ties. Additional fields are set through back(), and must therefore follow their own push_back
// directly.
std::vector<VideoRecord> FixtureVideos()
{
    std::vector<VideoRecord> v;
    v.push_back(Video("Casablanca", "1942", "Drama", "PG", "Excellent", "12", "0010", 19.99));
    v.back().Star1 = "Humphrey Bogart";
    v.back().Star2 = "Ingrid Bergman";
    v.back().Director = "Michael Curtiz";
    v.back().OscarNom = "Best Picture, Best Director, Best Actor";
    v.back().OscarAward = "Best Picture, Best Director";
    v.push_back(Video("The Third Man", "1949", "Thriller", "NR", "Very Good", "3", "0100", 14.5));
    v.back().Star1 = "Joseph Cotten";
    v.back().Star2 = "Orson Welles";
    v.push_back(Video("Alien", "1979", "Science Fiction", "R", "Excellent", "7", "0000", 9.99));
    v.back().Star1 = "Sigourney Weaver";
    v.back().Format = "VHS";
    v.back().RecSpeed = "SP";
    v.push_back(Video("Brazil", "1985", "Science Fiction", "R", "Good", "7", "1200", 0));
    v.push_back(Video("Am\u00E9lie", "2001", "Comedy", "R", "Excellent", "10", "0300", 24.95));
    // Mixes both kinds of line break, and the key words below contain a tab, so output has control
    // characters to deal with.
    v.back().Description = "A shy waitress\r\ndecides to change\nthe lives of others.";
    v.back().KeyWords = "paris\tromance";
    v.push_back(Video("Some Like It Hot", "1959", "Comedy", "NR", "Very Good", "3", "2400", 12));
    // Empty in category, rating, personal rating, media and counter. Compared as text, its title
    // comes before "Tape 2", although 10 is the larger number.
    v.push_back(Video("Tape 10", "1990", "", "", "", "", "", 0));
    v.push_back(Video("Tape 2", "1990", "Comedy", "G", "Fair", "1", "0005", 1234567.5));
    v.back().Star1 = "Tom & Jerry";
    // The title has exactly 60 characters, and the producer, director and company below have 28
    // each.
    v.push_back(Video("The Longest Title Of The Whole Collection, Sixty Characters!", "1962", "Drama", "PG", "Good",
                      "12", "0500", 5.25));
    v.back().Producer = "A Producer With A Name Of 28";
    v.back().Director = "Director Of Twenty Eight Ch.";
    v.back().ReleasedBy = "A Releasing Company Of 28 Ch";
    return v;
}

bool AddVideos(CollectionFixture& fixture, const std::vector<VideoRecord>& videos)
{
    Program& app = fixture.app;
    bool all = true;
    // The insert stands to the left of &&, so the remaining videos are still inserted after one
    // was refused.
    for (const VideoRecord& v : videos)
        all = app.collection.engine().InsertRecord(app.collection.Session(), app.collection.CollectionTable(),
                                                   AssignmentListOf(v)) &&
              all;
    return all;
}

ReportDefinition Predefined(int position)
{
    return PredefinedReports().at(size_t(position - 1));
}

ReportDefinition UserDefinition()
{
    ReportDefinition d = NewReportDefinition();
    d.Name = "User Report";
    d.CharsPerLine = 90;
    d.Headers[0] = "My Videos";
    d.Headers[1] = "";
    d.Headers[2] = "Two\r\nLines";
    // Must agree with the lines filled below, Lines[0] to Lines[3].
    d.LineCount = 4;
    // 8 + 1 + 30 + 6 + 2 + 4 + 1 + 12 + 5 = 69; the label "Year" right-aligned,
    // the long label cut, element 40 unknown (blanks).
    SetLine(d.Lines[0], {Label("Title:", 8), Filler(1), Field(1, 30), Label("Year", 6), Filler(2), Field(9, 4),
                         Filler(1), Field(26, 12), Label("Category of it:", 5), Field(40, 3)});
    // One item of width 0: an empty line.
    SetLine(d.Lines[1], {Filler(0)});
    // SetLine has already put fillers everywhere; this makes the first item a real field, still of
    // width 0.
    d.Lines[1].Items[0] = Field(1, 0);
    // 10, 0, 20: only the first item prints.
    SetLine(d.Lines[2], {Field(12, 10), Filler(0), Field(11, 20)});
    // Wider than the page: 9 + 1 + 110 = 120 characters on a 90-character page.
    SetLine(d.Lines[3], {Label("Summary:", 9), Filler(1), Field(21, 110)});
    SetDefaultTotalsLine(d);
    return d;
}

// Each line takes 20 + 1 + 10 = 31 characters. lineCount must not exceed the number of entries in
// Lines.
ReportDefinition TitleLines(int lineCount, int charsPerLine)
{
    ReportDefinition d = NewReportDefinition();
    d.Name = "Title Lines";
    d.CharsPerLine = std::int16_t(charsPerLine);
    d.ColumnHeaders = 0;
    d.LineCount = std::int16_t(lineCount);
    for (int l = 0; l < lineCount; ++l)
        SetLine(d.Lines[size_t(l)], {Field(1, 20), Filler(1), Field(12, 10)});
    SetDefaultTotalsLine(d);
    return d;
}

// The marker closes a page, so "A", "#12", "B", "C", "#12" gives the pages {A} and {B, C}. A
// marker with nothing before it gives an empty page, and an empty list gives no pages.
std::vector<QStringList> SplitPages(const QStringList& lines)
{
    std::vector<QStringList> pages;
    QStringList page;
    for (const QString& line : lines) {
        if (line == "#12") {
            pages.push_back(page);
            page.clear();
        } else {
            page << line;
        }
    }
    EXPECT_TRUE(page.isEmpty()) << "text after the last #12";
    return pages;
}

// The call entry does not carry the font, so a test that cares about it must compare the font
// member, which holds the latest selection.
void RecordingTarget::SelectFont(const ReportFont& f)
{
    font = f;
    calls.push_back({Call::Font, {}, {}, {}});
}

void RecordingTarget::ReleaseFont()
{
    calls.push_back({Call::Release, {}, {}, {}});
}

void RecordingTarget::CellText(const LogicalRect& cell, const QString& text, CellAlign align)
{
    calls.push_back({Call::Cell, cell, {}, text, align});
}

void RecordingTarget::CentredLine(const LogicalRect& row, const QString& text)
{
    calls.push_back({Call::Centred, row, {}, text});
}

void RecordingTarget::Rule(int x1, int x2, int y)
{
    // The coordinates come last in Call, so they are set by name; the rectangles and the text stay
    // empty.
    Call c{Call::RuleLine, {}, {}, {}};
    c.x1 = x1;
    c.x2 = x2;
    c.y = y;
    calls.push_back(c);
}

void RecordingTarget::TitleBox(const LogicalRect& textArea, const LogicalRect& box, const QString& text)
{
    // For a title box rect holds the text area and box the frame.
    calls.push_back({Call::Box, textArea, box, text});
}

// A step that fails returns at once and leaves run_ null, which is what ok() reports. The fixture
// is held by reference and must outlive this object.
RunFixture::RunFixture(CollectionFixture& fixture, const ReportDefinition& definition, SortChoice sort,
                       bool searchActive)
    : fixture_(fixture)
{
    Program& app = fixture.app;
    Engine& e = app.collection.engine();
    const QString source = QLatin1String(searchActive ? kSearchTableName : kCollectionTableName);
    if (!e.CreateDerivedTable(app.collection.Session(), kDatabaseName, kPrintTableName, source))
        return;
    table_ = e.OpenTable(app.collection.Session(), kPrintTableName);
    if (table_ == 0 || !e.SetOrder(app.collection.Session(), table_, SortOrderName(sort)))
        return;
    ReportRunSetup setup;
    setup.engine = &e;
    setup.session = app.collection.Session();
    setup.printTable = table_;
    setup.definition = definition;
    setup.sort = sort;
    setup.placement = {app.settings.config.ReportTopMargin, app.settings.config.ReportLeftMargin};
    setup.regional = app.settings.regional;
    // A definition without effective lines is a summary report; its totals are computed from the
    // whole print table before the run is made.
    if (EffectiveLineCount(definition) == 0) {
        auto summary = ComputeSummary(e, app.collection.Session(), table_, sort, definition.Totals != 0);
        if (!summary)
            return;
        setup.summary = *summary;
    }
    run_ = std::make_unique<ReportRun>(std::move(setup));
}

// Takes things down in reverse order: the run that uses the table, the open table, then the table
// itself. The drop is attempted even if the constructor stopped early.
RunFixture::~RunFixture()
{
    Program& app = fixture_.app;
    run_.reset();
    if (table_)
        app.collection.engine().CloseTable(app.collection.Session(), table_);
    EXPECT_TRUE(app.collection.engine().DropTable(app.collection.Session(), kPrintTableName));
}

// Needs ok(). The target is new on each call, so lines of an earlier page cannot mix in.
QStringList RunFixture::PageText()
{
    TextLines text;
    run_->RenderPage(text);
    EXPECT_EQ(text.lines.value(text.lines.size() - 1), "#12");
    text.lines.removeLast();
    return text.lines;
}

std::vector<QStringList> RunFixture::AllPages()
{
    TextLines text;
    // The callback only draws the current page; moving to the next is left to RenderAllPages. All
    // pages gather in one text, which SplitPages divides.
    const bool all = run_->RenderAllPages([&] {
        run_->RenderPage(text);
        return true;
    });
    EXPECT_TRUE(all);
    return SplitPages(text.lines);
}

} // namespace kelvra::test

namespace kelvra::test {

namespace {
// Cuts blanks at the end only, since those at the start give the text its column.
QString RightTrimmed(QString s)
{
    while (s.endsWith(' '))
        s.chop(1);
    return s;
}
} // namespace

// Rebuilds the page on a grid of characters 8 units wide and 16 high. Cells collect in line until
// their row changes; other output first writes out the pending cells, which keeps the order of the
// calls. A row of -1 means that no row of cells is open.
QStringList DrawnContent(const std::vector<RecordingTarget::Call>& calls, int charsPerLine, int leftMargin)
{
    QStringList out;
    QString line;
    int row = -1;
    const auto flush = [&] {
        const QString t = RightTrimmed(line);
        if (!t.isEmpty())
            out << t;
        line.clear();
    };
    const auto add = [&](const QString& s) {
        flush();
        line = s;
        flush();
    };
    for (const RecordingTarget::Call& c : calls) {
        switch (c.kind) {
        case RecordingTarget::Call::Cell: {
            // Tops from 32 to 47 all give row 2, so cells there share one line.
            const int r = c.rect.top / 16;
            if (r != row) {
                flush();
                row = r;
            }
            const int first = c.rect.left / 8 - leftMargin;
            const int width = c.rect.width() / 8;
            // With a left margin of 5, a right-aligned "Year" in a cell at 352, 48 wide, gives
            // first = 352 / 8 - 5 = 39 and width = 6, so the text starts at 39 + 6 - 4 = 41.
            const int at = c.align == CellAlign::Left ? first : first + width - int(c.text.size());
            // Pads the line first, so that the text replaces blanks of equal length and cells
            // already placed keep their columns.
            if (line.size() < at + c.text.size())
                line = line.leftJustified(at + c.text.size(), ' ');
            line.replace(at, c.text.size(), c.text);
            break;
        }
        case RecordingTarget::Call::Centred:
            row = -1;
            add(Centre(c.text, charsPerLine));
            break;
        case RecordingTarget::Call::RuleLine:
            row = -1;
            // A rule counts as a full line of dashes, whatever its x1 and x2.
            add(QString(charsPerLine, '-'));
            break;
        case RecordingTarget::Call::Box:
            row = -1;
            // The dashes are as long as the text, not as wide as the drawn box.
            add(Centre(QString(c.text.size(), '-'), charsPerLine));
            add(Centre(c.text, charsPerLine));
            add(Centre(QString(c.text.size(), '-'), charsPerLine));
            break;
        default:
            break;
        }
    }
    // No later call writes out the last row of cells, so it is done here.
    flush();
    return out;
}

// Applies the same trimming and the same dropping of blank lines as DrawnContent, so the two lists
// can be compared directly.
QStringList TextContent(const QStringList& page)
{
    QStringList out;
    for (const QString& line : page) {
        const QString t = RightTrimmed(line);
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace kelvra::test
