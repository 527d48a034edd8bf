#include "printer.h"

#include <algorithm>

#include "text.h"

namespace qorhost {
namespace {

constexpr size_t kWidestTable = 160;
constexpr size_t kGap = 2;

std::vector<size_t> Widths(const Row& headers, const std::vector<Row>& rows) {
  std::vector<size_t> widths;
  for (const std::wstring& header : headers) widths.push_back(header.size());
  for (const Row& row : rows)
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  return widths;
}

void PrintLine(std::ostream& out, const Row& cells, const std::vector<size_t>& widths) {
  std::wstring line;
  for (size_t i = 0; i < cells.size(); ++i) {
    line += cells[i];
    if (i + 1 < cells.size()) line.append(widths[i] - cells[i].size() + kGap, L' ');
  }
  out << Utf8(line) << '\n';
}

// The selected properties as the class spells them, in the selection's order.
Row SelectedColumns(const std::vector<Record>& records, const Row& selected) {
  Row columns;
  for (const std::wstring& wanted : selected) {
    std::wstring spelled = wanted;
    for (const auto& [name, value] : records.front().properties)
      if (EqualsNoCase(name, wanted)) spelled = name;
    columns.push_back(spelled);
  }
  return columns;
}

// The names of the properties that have a value in any record, in the first record's order.
Row Columns(const std::vector<Record>& records, const Row& selected) {
  if (!selected.empty()) return SelectedColumns(records, selected);
  Row columns;
  for (const Record& record : records)
    for (const auto& [name, value] : record.properties)
      if (value && std::find(columns.begin(), columns.end(), name) == columns.end()) columns.push_back(name);
  return columns;
}

// The records' properties in the columns' order, for blocks as for tables.
std::vector<Record> Ordered(const std::vector<Record>& records, const Row& columns) {
  std::vector<Record> ordered;
  for (const Record& record : records) {
    Record copy{record.path, {}};
    for (const std::wstring& column : columns) {
      const std::optional<std::wstring>* value = record.Find(column);
      copy.properties.emplace_back(column, value ? *value : std::nullopt);
    }
    ordered.push_back(std::move(copy));
  }
  return ordered;
}

void PrintBlocks(std::ostream& out, const std::vector<Record>& records) {
  for (const Record& record : records) {
    out << Utf8(record.path) << '\n';
    size_t width = 0;
    for (const auto& [name, value] : record.properties)
      if (value) width = std::max(width, name.size());
    for (const auto& [name, value] : record.properties)
      if (value) out << Utf8(L"  " + name + std::wstring(width - name.size() + kGap, L' ') + *value) << '\n';
  }
}

}  // namespace

void PrintTable(std::ostream& out, const Row& headers, const std::vector<Row>& rows) {
  std::vector<size_t> widths = Widths(headers, rows);
  PrintLine(out, headers, widths);
  Row rules;
  for (size_t width : widths) rules.push_back(std::wstring(width, L'-'));
  PrintLine(out, rules, widths);
  for (const Row& row : rows) PrintLine(out, row, widths);
}

void PrintRecords(std::ostream& out, const std::vector<Record>& unordered, const Row& selected) {
  if (unordered.empty()) return;
  Row columns = Columns(unordered, selected);
  std::vector<Record> records = Ordered(unordered, columns);
  std::vector<Row> rows;
  for (const Record& record : records) {
    Row row;
    for (const std::wstring& column : columns) {
      const std::optional<std::wstring>* value = record.Find(column);
      row.push_back(value && *value ? **value : L"");
    }
    rows.push_back(std::move(row));
  }
  std::vector<size_t> widths = Widths(columns, rows);
  size_t total = 0;
  for (size_t width : widths) total += width + kGap;
  if (total > kWidestTable)
    PrintBlocks(out, records);
  else
    PrintTable(out, columns, rows);
}

}  // namespace qorhost
