#pragma once
// Text for the user: tables of columns as wide as their texts, and instances as a table
// when one fits a wide terminal, else one block of "property  value" lines each.
#include <ostream>
#include <string>
#include <vector>

#include "records.h"

namespace qorhost {

using Row = std::vector<std::wstring>;

void PrintTable(std::ostream& out, const Row& headers, const std::vector<Row>& rows);
// The columns are the selected properties in their order; without a selection (SELECT *)
// the class's properties, leaving out those null in every record. No records, no text.
void PrintRecords(std::ostream& out, const std::vector<Record>& records, const Row& selected = {});

}  // namespace qorhost
