#include "catalog/tables.h"

#include <algorithm>

#include "command/connect_info.h"

namespace tav {
namespace {

constexpr CatalogColumn table_row[] = {
    {L"znt_tnam", L"char(30)", Nulls::forbidden},  // table name
    {L"znt_tid", L"int", Nulls::forbidden},        // its object id
    {L"znt_ownr", L"char(30)", Nulls::forbidden},  // its owner
    {L"znd_fhgt", L"smallint"},                    // data font: height
    {L"znd_fwgt", L"smallint"},                    // weight
    {L"znd_fitl", L"char(1)"},                     // italic
    {L"znd_funl", L"char(1)"},                     // underline
    {L"znd_fchr", L"smallint"},                    // character set
    {L"znd_fptc", L"smallint"},                    // pitch and family
    {L"znd_ffce", L"char(32)"},                    // face name
    {L"znh_fhgt", L"smallint"},                    // heading font
    {L"znh_fwgt", L"smallint"},
    {L"znh_fitl", L"char(1)"},
    {L"znh_funl", L"char(1)"},
    {L"znh_fchr", L"smallint"},
    {L"znh_fptc", L"smallint"},
    {L"znh_ffce", L"char(32)"},
    {L"znl_fhgt", L"smallint"},  // label font
    {L"znl_fwgt", L"smallint"},
    {L"znl_fitl", L"char(1)"},
    {L"znl_funl", L"char(1)"},
    {L"znl_fchr", L"smallint"},
    {L"znl_fptc", L"smallint"},
    {L"znl_ffce", L"char(32)"},
    {L"znt_cmnt", L"varchar(254)"},  // comment
};

constexpr CatalogColumn column_row[] = {
    {L"znc_tnam", L"char(30)", Nulls::forbidden},  // table name
    {L"znc_tid", L"int", Nulls::forbidden},        // its object id
    {L"znc_ownr", L"char(30)", Nulls::forbidden},  // its owner
    {L"znc_cnam", L"char(30)", Nulls::forbidden},  // column name
    {L"znc_cid", L"smallint", Nulls::forbidden},   // its place in the table
    {L"znc_labl", L"varchar(254)"},                // label
    {L"znc_lpos", L"smallint"},                    // its position
    {L"znc_hdr", L"varchar(254)"},                 // heading
    {L"znc_hpos", L"smallint"},                    // its position
    {L"znc_jtfy", L"smallint"},                    // justification
    {L"znc_mask", L"varchar(31)"},                 // display format
    {L"znc_case", L"smallint"},                    // upper or lower case
    {L"znc_hght", L"smallint"},                    // height
    {L"znc_wdth", L"smallint"},                    // width
    {L"znc_ptrn", L"varchar(31)"},                 // validation rule
    {L"znc_bmap", L"char(1)"},                     // shown as a bitmap
    {L"znc_init", L"varchar(254)"},                // initial value
    {L"znc_cmnt", L"varchar(254)"},                // comment
    {L"znc_edit", L"varchar(31)"},                 // edit style
    {L"znc_tag", L"varchar(254)"},                 // written empty, never read
};

constexpr CatalogColumn format_row[] = {
    {L"znf_name", L"varchar(30)", Nulls::forbidden},
    {L"znf_frmt", L"varchar(254)", Nulls::forbidden},
    {L"znf_type", L"smallint", Nulls::forbidden},
    {L"znf_cntr", L"int"},
};

constexpr CatalogColumn validation_row[] = {
    {L"znv_name", L"varchar(30)", Nulls::forbidden},
    {L"znv_vald", L"varchar(254)", Nulls::forbidden},  // the rule
    {L"znv_type", L"smallint", Nulls::forbidden},
    {L"znv_cntr", L"int"},
    {L"znv_msg", L"varchar(254)"},  // shown when a value breaks the rule
};

constexpr CatalogColumn edit_style_row[] = {
    {L"zne_name", L"varchar(30)", Nulls::forbidden},
    {L"zne_edit", L"varchar(254)", Nulls::forbidden},
    {L"zne_type", L"smallint", Nulls::forbidden},
    {L"zne_cntr", L"int"},                         // raised by every update
    {L"zne_seqn", L"smallint", Nulls::forbidden},  // line number within the style
    {L"zne_flag", L"int"},
    {L"zne_work", L"char(32)"},
};

}  // namespace

constexpr CatalogTable zncattbl{.name = L"zncattbl", .columns = table_row, .key = L"znt_tid"};
constexpr CatalogTable zncatcol{.name = L"zncatcol", .columns = column_row, .key = L"znc_tid, znc_cid"};
constexpr CatalogTable zncatfmt{.name = L"zncatfmt", .columns = format_row, .key = L"znf_name"};
constexpr CatalogTable zncatvld{
    .name = L"zncatvld", .columns = validation_row, .key = L"znv_name", .clustered = true};
constexpr CatalogTable zncatedt{
    .name = L"zncatedt", .columns = edit_style_row, .key = L"zne_name, zne_seqn", .clustered = true};

std::wstring column_names(const CatalogTable& table, std::wstring_view first, std::wstring_view last) {
  const auto from = std::ranges::find(table.columns, first, &CatalogColumn::name);
  const auto to = std::ranges::find(from, table.columns.end(), last, &CatalogColumn::name);
  std::wstring names;
  for (const CatalogColumn& column : std::span{from, to}) names.append(column.name).append(L", ");
  return names.append(last);
}

// Unlike other names, an owner that comes in quotes is not taken for a delimited one.
std::wstring owner_qualifier(const TransactionBlock& block) {
  const std::wstring owner = block.Connect ? block.Connect->CatalogOwner : default_catalog_owner;
  return identifier(owner, is_regular_identifier(owner) ? delimiting_of(block) : Delimit::always);
}

}  // namespace tav
