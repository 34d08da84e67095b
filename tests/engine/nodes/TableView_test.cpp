/*
 * Checks a table view that keeps cells only for the visible part of its content: layout, reuse of
 * cells, reloading, taps, dragging, gliding, and clipping. Cells acts as both data source and
 * delegate and records what the table asks for or reports. Most tests start from strip, which puts
 * a horizontal table on a running scene, then send touches through the dispatcher and advance time
 * with step. Scrolling to the left makes the content offset negative, so the valid range for the
 * strip runs from −200 to 0.
 */
#include "nodes/TableView.h"

#include <gtest/gtest.h>

#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "engine/EngineTestFixture.h"
#include "nodes/Scene.h"
#include "render/RecordingRenderer.h"

using namespace engine;

namespace {

/// Cells of a fixed size; counts the cells it had to make and the taps it was told about.
class Cells : public TableViewDataSource, public TableViewDelegate {
public:
    Size size{30, 50};
    unsigned count = 10;
    int made = 0;
    int scrolls = 0;
    std::vector<unsigned> touched;

    Size cellSizeForTable(TableView*) override { return size; }
    // The table's spare cells are tried first and made rises only when there are none. A count
    // that stays at 4 therefore shows that cells were reused. The index can be ignored because the
    // tests read it from the cell through getIdx.
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override {
        if (TableViewCell* reused = table->dequeueCell()) return reused;
        ++made;
        return TableViewCell::create();
    }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
};

// Keeps the order of the table's own list, so the comparisons below also check that the cells are
// sorted by index.
std::vector<unsigned> indicesInView(const TableView* table) {
    std::vector<unsigned> out;
    for (const TableViewCell* cell : table->getCellsInView()) out.push_back(cell->getIdx());
    return out;
}

class TableViewTest : public EngineTest {
protected:
    /// A 100 × 50 horizontal strip of 30-wide cells at (20, 40) on a running scene.
    TableView* strip() {
        TableView* table = TableView::create(&cells, Size(100, 50));
        table->setDirection(ScrollView::Direction::Horizontal);
        table->setDelegate(&cells);
        table->setPosition(20, 40);
        Scene* scene = Scene::create();
        scene->addChild(table);
        Director::getInstance().runWithScene(scene);
        // Lets one step pass with the scene in place before a test touches or scrolls the table.
        step(1);
        return table;
    }
    // The touch id is the same in each phase, so Began, Moved and Ended count as one finger.
    static void touch(TouchDispatcher::Phase phase, const Point& at) {
        Director::getInstance().getTouchDispatcher().dispatch(phase, {1}, {at});
    }
    // Splits the way into equal moves, the last of which lands exactly on the end point. Fewer
    // moves over the same distance mean a faster drag: 60 units in 4 moves are 15 each, in 6 moves
    // 10 each.
    static void drag(const Point& from, const Point& to, int moves) {
        touch(TouchDispatcher::Phase::Began, from);
        for (int i = 1; i <= moves; ++i) touch(TouchDispatcher::Phase::Moved, from.lerp(to, float(i) / float(moves)));
        touch(TouchDispatcher::Phase::Ended, to);
    }

    Cells cells;
};

}  // namespace

TEST_F(TableViewTest, ShowsOnlyTheCellsInViewAndReusesThoseThatLeave) {
    TableView* table = strip();
    // The view covers 0 to 100, and cell 3 spans 90 to 120, so a cell that is only partly visible
    // counts as in view.
    EXPECT_EQ(indicesInView(table), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Point(60, 0));
    EXPECT_EQ(table->getContainer()->getContentSize(), Size(300, 50));
    EXPECT_EQ(cells.made, 4);

    TableViewCell* first = table->cellAtIndex(0);
    table->setContentOffset(Point(-45, 0));
    // At −45 the view covers 45 to 145: cell 0 ends at 30 and is out, while cell 4 starts at 120
    // and is in.
    EXPECT_EQ(indicesInView(table), (std::vector<unsigned>{1, 2, 3, 4}));
    EXPECT_EQ(table->cellAtIndex(4), first);  // cell 0 scrolled away and came back as cell 4
    EXPECT_EQ(table->cellAtIndex(4)->getPosition(), Point(120, 0));
    table->setContentOffset(Point(-200, 0));
    // The view now covers 200 to 300. Cell 6 spans 180 to 210 and still shows; 9 is the last cell.
    EXPECT_EQ(indicesInView(table), (std::vector<unsigned>{6, 7, 8, 9}));
    EXPECT_EQ(cells.made, 4);
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 4u);
}

TEST_F(TableViewTest, ReloadAsksAgainAndKeepsTheOffsetInRange) {
    TableView* table = strip();
    // Starts at the far end, so that shrinking to two cells, 60 wide in a view of 100, leaves the
    // old offset out of range and the reload has to bring it back to 0.
    table->setContentOffset(Point(-200, 0));
    cells.count = 2;
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    EXPECT_EQ(indicesInView(table), (std::vector<unsigned>{0, 1}));
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 2u);
    // Of the four cells made so far, two are shown and two wait for reuse. None is dropped, which
    // is why made is still 4 at the end, even after a reload with no cells.
    EXPECT_EQ(table->getReuseQueueSize(), 2u);
    cells.count = 0;
    table->reloadData();
    EXPECT_TRUE(table->getCellsInView().empty());
    cells.count = 5;
    table->reloadData();
    EXPECT_EQ(indicesInView(table), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(cells.made, 4);
}

TEST_F(TableViewTest, VerticalListsFillFromTheTopOrTheBottom) {
    // From the top, cell 0 sits at 150 − 30 = 120 and the offset is 100 − 150 = −50, so the view
    // shows 50 to 150. From the bottom, cell 0 sits at 0 with no offset. Both show cells 0 to 3,
    // the last one partly.
    struct Case {
        TableView::VerticalFillOrder order;
        float firstCellY;
        Point offset;
    };
    // Five 30-high cells in a 100-high view: a container of 150.
    const Case cases[] = {{TableView::VerticalFillOrder::TopDown, 120, {0, -50}},
                          {TableView::VerticalFillOrder::BottomUp, 0, {0, 0}}};
    for (const Case& c : cases) {
        Cells source;
        source.size = Size(50, 30);
        source.count = 5;
        TableView* table = TableView::create(&source, Size(50, 100));
        // No reload follows, so creating the table and setting the order must be enough to lay out
        // the cells.
        table->setVerticalFillOrder(c.order);
        EXPECT_EQ(table->getContentOffset(), c.offset);
        EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Point(0, c.firstCellY));
        EXPECT_EQ(indicesInView(table), (std::vector<unsigned>{0, 1, 2, 3}));
    }
}

TEST_F(TableViewTest, TapTouchesACellDragScrollsInstead) {
    TableView* table = strip();
    // The view starts at x = 20, so this point is 75 into the content, and cell 2 spans 60 to 90.
    touch(TouchDispatcher::Phase::Began, Point(20 + 75, 60));  // cell 2
    touch(TouchDispatcher::Phase::Moved, Point(20 + 77, 60));  // a wobble is still a tap
    touch(TouchDispatcher::Phase::Ended, Point(20 + 77, 60));
    EXPECT_EQ(cells.touched, (std::vector<unsigned>{2}));

    // The finger travels 60 units to the left. The scroll must not add a tap to the one already
    // recorded.
    drag(Point(110, 60), Point(50, 60), 6);
    EXPECT_EQ(cells.touched.size(), 1u);
    EXPECT_LT(table->getContentOffset().x, -30);
    EXPECT_GT(cells.scrolls, 0);
    EXPECT_TRUE(table->isScrolling());  // released while moving: it glides on

    touch(TouchDispatcher::Phase::Began, Point(5, 60));  // outside the view: not claimed
    touch(TouchDispatcher::Phase::Ended, Point(5, 60));
    EXPECT_EQ(cells.touched.size(), 1u);
}

TEST_F(TableViewTest, ReleasedDragDeceleratesAndStopsInsideTheEdges) {
    TableView* table = strip();
    drag(Point(110, 60), Point(50, 60), 4);  // 15 units per move: a fast fling left
    const float released = table->getContentOffset().x;
    // No finger is down any more, so movement in this step can come only from the glide.
    step(1);
    EXPECT_LT(table->getContentOffset().x, released);
    step(600);
    EXPECT_FALSE(table->isScrolling());
    const Point stopped = table->getContentOffset();
    EXPECT_GE(stopped.x, table->minContainerOffset().x);
    EXPECT_LE(stopped.x, 0);

    // Pulled past the start, the content springs back in kBounceDuration.
    table->setContentOffset(Point(0, 0));
    // Three moves to the right, 15 units each, from an offset of 0 pull the content beyond its
    // first cell.
    touch(TouchDispatcher::Phase::Began, Point(40, 60));
    for (float x : {55.0f, 70.0f, 85.0f}) touch(TouchDispatcher::Phase::Moved, Point(x, 60));
    EXPECT_GT(table->getContentOffset().x, 0);
    // A cancelled touch has to start the spring just as a normal release would, or the content
    // would stay out of range.
    touch(TouchDispatcher::Phase::Cancelled, Point(85, 60));
    // The duration is turned into steps at 60 per second. The cast cuts off any fraction, and the
    // two extra steps make up for it.
    step(int(ScrollView::kBounceDuration * 60) + 2);
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
}

TEST_F(TableViewTest, WithoutBounceTheContentNeverLeavesItsEdges) {
    TableView* table = strip();
    table->setBounceable(false);
    drag(Point(40, 60), Point(100, 60), 4);
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    table->setContentOffset(Point(-1000, 0));
    // The lowest offset is the view width less the content width: 100 − 300 = −200.
    EXPECT_EQ(table->getContentOffset(), Point(-200, 0));
}

TEST_F(TableViewTest, DrawingIsClippedToTheView) {
    TableView* table = strip();
    RecordingRenderer renderer;
    renderer.beginFrame(Size(640, 1136), Rect(0, 0, 640, 1136), Size(640, 1136));
    table->visit(renderer, AffineTransform());
    renderer.endFrame();
    std::vector<std::vector<int>> boxes;
    // Only commands that switch clipping on are collected, so the one expected box also shows that
    // clipping was set exactly once, at the table's position and view size.
    for (const auto& command : renderer.getCommands())
        if (command.kind == RecordingRenderer::Command::Kind::Scissor && command.scissorEnabled)
            boxes.push_back({command.scissor[0], command.scissor[1], command.scissor[2], command.scissor[3]});
    EXPECT_EQ(boxes, (std::vector<std::vector<int>>{{20, 40, 100, 50}}));
}
