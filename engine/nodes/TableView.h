#pragma once

#include <vector>

#include "nodes/ScrollView.h"
#include "nodes/TableViewCell.h"

namespace engine {

class TableView;

/// Where a table's cells come from. The table asks for a cell only when it scrolls into view;
/// a data source should take one from dequeueCell() before making a new one.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// The size of every cell, in design units.
    virtual Size cellSizeForTable(TableView* table) = 0;
    /// The size of cell `index`; every cell has cellSizeForTable's size unless overridden.
    virtual Size tableCellSizeForIndex(TableView* table, unsigned) { return cellSizeForTable(table); }
    /// The cell showing `index` (a reused or new cell; the table retains it while shown).
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned index) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

/// Told about taps on cells (a touch that began and ended on a cell without dragging).
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    /// A cell leaves the view and waits in the reuse queue.
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

/// A list of cells over a ScrollView, in one direction: cells are laid out end to end, only the
/// ones in view exist in the container, and those that scroll away are kept for reuse.
class TableView : public ScrollView {
public:
    /// Vertical tables: cell 0 at the top (TopDown) or at the bottom (BottomUp).
    enum class VerticalFillOrder { TopDown, BottomUp };

    /// Autoreleased. `dataSource` is not retained and must outlive the table. Vertical by
    /// default; the cells in view are asked for at once.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize, Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container);
    ~TableView() override;

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    /// Not retained. Also the scroll delegate.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return m_tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }
    /// Horizontal or Vertical (Both is taken as Vertical).
    void setDirection(Direction direction) override;

    /// Asks the data source again for the count, the sizes and every cell in view; cells shown
    /// before go to the reuse queue first.
    void reloadData();
    /// A cell from the reuse queue (autoreleased), or null when there is none.
    TableViewCell* dequeueCell();
    /// The cell in view at `index`, or null. Not retained for the caller.
    TableViewCell* cellAtIndex(unsigned index) const;
    /// Asks the data source for cell `index` again, if it is in view.
    void updateCellAtIndex(unsigned index);
    /// Cells in view, in index order. Not retained for the caller.
    const std::vector<TableViewCell*>& getCellsInView() const { return m_cellsUsed; }
    /// Cells waiting for reuse.
    std::size_t getReuseQueueSize() const { return m_cellsFreed.size(); }

    /// Where cell `index` sits in the container (its bottom-left corner).
    Point offsetFromIndex(unsigned index) const;
    /// The cell under `offset` (container space), or kInvalidIndex past the ends.
    unsigned indexFromOffset(const Point& offset) const;

    void touchEnded(Touch* touch) override;
    const char* getDescription() const override { return "TableView"; }

protected:
    TableView() = default;
    void didScroll() override;

private:
    void updateContentSize();
    void recycle(std::size_t usedPosition);
    void placeCell(unsigned index, TableViewCell* cell);
    /// Distance along the axis from the container's start to where cell `index` begins.
    float cellStart(unsigned index) const { return m_cellStarts[index]; }
    unsigned indexAtDistance(float distance) const;
    float axisLength() const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    VerticalFillOrder m_fillOrder = VerticalFillOrder::TopDown;
    std::vector<float> m_cellStarts;        // count + 1 entries: where each cell starts, then the end
    std::vector<TableViewCell*> m_cellsUsed;   // retained, sorted by index
    std::vector<TableViewCell*> m_cellsFreed;  // retained
    bool m_showStart = true;  // the next reload scrolls to cell 0 (first load, new direction or order)
    bool m_laying = false;  // guards against the data source scrolling the table from a callback
};

}  // namespace engine
