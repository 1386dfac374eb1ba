// The table view's columns as the settings record describes them.
//
// Column n (from 0) shows the first element, in element order, that is used
// and carries viewer order n + 1. Widths and headings are applied to the
// column that actually shows their element, so a record whose orders have
// gaps, repeats or values beyond 28 still gives every column its own width
// and heading and never a neighbour's.
#pragma once

#include "store/configrecord.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kelvra {

struct ViewColumn {
    int element = 0; // 1..28
    QString field;
    int width = 0; // characters, as stored (the view clamps)
};

struct ViewHeading {
    int column = 0;
    QString text;
};

struct ViewColumns {
    std::vector<ViewColumn> columns;   // in position order
    std::vector<ViewHeading> headings; // in the fixed heading order

    // The field names joined by ",".
    QString FieldList() const;
};

ViewColumns ComputeViewColumns(const ConfigRecord& config);

} // namespace kelvra
