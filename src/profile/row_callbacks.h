// The callbacks of the rows whose controls the host cannot fill, show or read by their value kind alone.
#pragma once

#include "host/profile_records.h"

namespace tav {

// Combo boxes, which show a text and store the value behind it.
int32_t WINAPI ProfileLockProc(ProfileRequest request, ProfileControlInfoBlock* block);
int32_t WINAPI ProfileReleaseProc(ProfileRequest request, ProfileControlInfoBlock* block);
int32_t WINAPI ProfileOJSyntaxProc(ProfileRequest request, ProfileControlInfoBlock* block);
int32_t WINAPI ProfileCursorTypeProc(ProfileRequest request, ProfileControlInfoBlock* block);

// The check box that rules the cursor type's combo box.
int32_t WINAPI ProfileCursorUpdateProc(ProfileRequest request, ProfileControlInfoBlock* block);

int32_t WINAPI ProfileAppNameProc(ProfileRequest request, ProfileControlInfoBlock* block);
int32_t WINAPI ProfileTimeLimitProc(ProfileRequest request, ProfileControlInfoBlock* block);

// Five controls make up one value. Whichever of their rows it is called for, it works on all five.
int32_t WINAPI ProfileTableCriteriaProc(ProfileRequest request, ProfileControlInfoBlock* block);

}  // namespace tav
