#include "host/list.h"

#include <initializer_list>

namespace tav {
namespace {

void free_all(ZnPool* pool, std::initializer_list<wchar_t*> texts) {
  for (wchar_t* text : texts) pool_free(pool, text);
}

}  // namespace

void free_texts(ZnPool* pool, TavTableRecord& table) {
  free_all(pool, {table.Owner, table.Comment, table.StoredName, table.WebServiceName});
}

void free_texts(ZnPool* pool, TavColumnRecord& column) {
  free_all(pool, {column.Name, column.Comment, column.Label, column.Heading, column.Mask,
                  column.ValidationRule, column.InitialValue, column.EditStyle, column.Default});
}

void free_texts(ZnPool* pool, TavObjectDesc& object) { free_all(pool, {object.Owner, object.Text}); }

void free_texts(ZnPool* pool, TavIndexRecord& index) {
  for (wchar_t* name : index.KeyColumnNames) pool_free(pool, name);
}

void free_texts(ZnPool* pool, TavWherePredicate& row) {
  free_all(pool, {row.Column, row.Value, row.Connective, row.Operator});
}

}  // namespace tav
