// The ids in console.rc.
#pragma once

#define IDD_ADMINISTRATION 100
#define IDR_ADMINISTRATION 101
#define IDC_CONNECTION 102
