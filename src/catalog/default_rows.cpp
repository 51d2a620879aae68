#include "catalog/default_rows.h"

#include "host/text.h"
#include "sql/quoting.h"

namespace tav {
namespace {

// A default row is named by its own text. Type codes, flags and work texts have a meaning only to the host.
struct DefaultFormat {
  std::wstring_view text;
  uint32_t type;
};

struct DefaultEditMask {
  std::wstring_view text;
  std::wstring_view work;
};

constexpr DefaultFormat TavDefaultFormats[] = {
    {L"[General]", 81},
    {L"0", 81},
    {L"0.00", 81},
    {L"#,##0", 81},
    {L"#,##0.00", 81},
    {L"$#,##0;($#,##0)", 81},
    {L"$#,##0;[RED]($#,##0)", 81},
    {L"$#,##0.00;($#,##0.00)", 81},
    {L"$#,##0.00;[RED]($#,##0.00)", 81},
    {L"0%", 81},
    {L"0.00%", 81},
    {L"0.00E+00", 81},
    {L"m/d/yy", 84},
    {L"d-mmm-yy", 84},
    {L"d-mmm", 84},
    {L"mmm-yy", 84},
    {L"h:mm AM/PM", 84},
    {L"h:mm:ss AM/PM", 84},
    {L"h:mm:ss", 84},
    {L"m/d/yy h:mm", 84},
};

constexpr DefaultEditMask TavDefaultEditMasks[] = {
    {L"###,###.00", L"10"},
    {L"#####", L"10"},
    {L"###-##-####", L"00"},
    {L"MM/DD/YY", L"20"},
    {L"DD/MM/YY", L"20"},
    {L"MM/DD/YYYY", L"20"},
    {L"DD/MM/YYYY", L"20"},
    {L"DD/MMM/YY", L"20"},
    {L"JJJ/YY", L"20"},
    {L"JJJ/YYYY", L"20"},
    {L"HH:MM:SS", L"30"},
    {L"HH:MM:SS:FFF", L"30"},
    {L"HH:MM:SS:FFFFFF", L"30"},
    {L"MM/DD/YY HH:MM:SS", L"40"},
    {L"DD/MM/YY HH:MM:SS", L"40"},
    {L"MM/DD/YYYY HH:MM:SS", L"40"},
    {L"DD/MM/YYYY HH:MM:SS", L"40"},
    {L"DD/MMM/YY HH:MM:SS", L"40"},
    {L"JJJ/YY HH:MM:SS", L"40"},
    {L"JJJ/YYYY HH:MM:SS", L"40"},
    {L"DD/MM/YY HH:MM:SS:FFFFFF", L"40"},
};

std::wstring values_of(const DefaultFormat& format) {
  const std::wstring text = literal(format.text);
  return format_text(L"%s, %s, %u, 0", {text, text, std::to_wstring(format.type)});
}

// Every mask is of type 90 with the flags 32. It has one line, whose counter starts at 1.
std::wstring values_of(const DefaultEditMask& mask) {
  const std::wstring text = literal(mask.text);
  return format_text(L"%s, %s, 90, 1, 1, 32, %s", {text, text, literal(mask.work)});
}

std::vector<std::wstring> rows_of(const auto& defaults) {
  std::vector<std::wstring> rows;
  for (const auto& row : defaults) rows.push_back(values_of(row));
  return rows;
}

}  // namespace

std::vector<std::wstring> default_rows(const CatalogTable& table) {
  if (&table == &zncatfmt) return rows_of(TavDefaultFormats);
  if (&table == &zncatedt) return rows_of(TavDefaultEditMasks);
  return {};
}

}  // namespace tav
