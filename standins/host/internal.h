// What the files of the stand-in znshr.dll share with each other.
#pragma once

#include <string>
#include <string_view>

#include "standins/host/control.h"

namespace standin {

void record_fault(std::string text);

// Each records the faults that show only when somebody looks.
void audit_memory();
void audit_script_writers();
void audit_second_transactions();

// False, with a fault recorded, when the object is no live block of any pool.
bool check_live(const void* object, const char* operation);

void call_off_allocation_failure(tav::ZnPool* pool);

wchar_t* pool_copy(tav::ZnPool* pool, std::wstring_view text);

}  // namespace standin
