// The styles that the templates of the administration dialogs share.
#pragma once

#define MODAL_DIALOG (DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
#define UNSORTED_LIST (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP)
#define NAME_LIST (UNSORTED_LIST | LBS_SORT)
#define PASSWORD_FIELD (ES_PASSWORD | ES_AUTOHSCROLL)
#define THREE_STATE_BOX (BS_3STATE | WS_TABSTOP)
// An ampersand in a name from the server is no mnemonic.
#define NAME_LABEL (SS_NOPREFIX | SS_ENDELLIPSIS)
