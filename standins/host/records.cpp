// Releases the records that requests leave with the host.
#include "standins/host/internal.h"

namespace standin {
namespace {

using namespace tav;

// Takes apart the records that hang on a table list, a column list or a parameter list, from the
// inside out: first what a record points to, then the record, and the list itself last. free_list
// walks a list and hands each element to the function for its kind, and a table record leads back
// into free_list for its own lists. Null fields pass through without effect.
void free_blocks(ZnPool* pool, std::initializer_list<void*> blocks) {
  for (void* block : blocks) ZnShrPoolFree(pool, block);
}

// What the host attached may lie anywhere, such as on a test's stack.
void free_host_blocks(ZnPool* pool, std::initializer_list<void*> blocks) {
  for (void* block : blocks) {
    // A block from elsewhere is skipped in silence, where ZnShrPoolFree would record a fault.
    if (pool_owns(pool, block)) ZnShrPoolFree(pool, block);
  }
}

template <class Record>
void free_list(ZnPool* pool, ZnList* list, void (*free_record)(ZnPool*, Record*)) {
  // A missing list is normal and passes quietly, while a dead one is recorded and left alone.
  if (!list || !check_live(list, "freeing a list of records")) return;
  for (void* element : elements(list)) free_record(pool, static_cast<Record*>(element));
  ZnShrListDestroy(list);
}

void free_index(ZnPool* pool, TavIndexRecord* index) {
  if (!check_live(index, __func__)) return;
  // The loop covers the whole array, so unused places must be null.
  for (size_t i = 0; i < max_key_columns; ++i) ZnShrPoolFree(pool, index->KeyColumnNames[i]);
  ZnShrPoolFree(pool, index);
}

void free_trigger(ZnPool* pool, TavObjectDesc* trigger) {
  if (check_live(trigger, __func__)) free_blocks(pool, {trigger->Owner, trigger->Text, trigger});
}

void free_parameter(ZnPool* pool, ZnParam* parameter) {
  // There is no check_live here, because the parameter itself may lie outside the pools, and that
  // is no fault.
  ZnShrPoolFree(pool, parameter->NarrowBuffer);
  free_host_blocks(pool, {parameter->Value, parameter});
}

}  // namespace

void free_column_record(ZnPool* pool, TavColumnRecord* column) {
  if (!check_live(column, __func__)) return;
  free_host_blocks(pool, {column->HostData, column->HostIndicator});
  // The braces copy all these pointers before the first block is freed, so freeing the column does
  // not disturb the rest.
  free_blocks(pool, {column->Name, column->Comment, column->Label, column->Heading, column->Mask,
                     column->ValidationRule, column->InitialValue, column->PreviousName, column->EditStyle,
                     column->FetchBuffer, column->Default, column});
}

void free_table_record(ZnPool* pool, TavTableRecord* table) {
  if (!check_live(table, __func__)) return;
  // The lists are reached through the table, so they have to go before it does.
  free_list(pool, table->Columns, free_column_record);
  free_list(pool, table->Indexes, free_index);
  free_list(pool, table->Triggers, free_trigger);
  free_blocks(pool, {table->Owner, table->Comment, table->StoredName, table->WebServiceName, table});
}

}  // namespace standin

using namespace standin;

void WINAPI tav::ZnShrTableListFree(ZnPool* pool, ZnList* tables) {
  free_list(pool, tables, free_table_record);
}

void WINAPI tav::ZnShrColumnListFree(TransactionBlock* block) {
  free_list(block->Pool, block->ColumnList, free_column_record);
  // With the pointer cleared, a second call finds no list and does nothing.
  block->ColumnList = nullptr;
}

void WINAPI tav::ZnShrParamListFree(TransactionBlock* block, HostWord* list) {
  free_list(block->Pool, list->as<ZnList>(), free_parameter);
  *list = 0;
}
