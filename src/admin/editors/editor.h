// What the editors of users, groups and logins have in common: the interface that the host calls, the
// properties that it holds for them, and their boxes. An editor adds its own properties and statements.
#pragma once

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/editors/properties.h"
#include "host/transaction_block.h"

namespace tav {

class DatabaseVisit;

// The host sees only the base, with its plain table of functions. It starts with one reference.
class CZNTAV_BaseEditor : public IZN_DBNoUIObjectEditor {
 public:
  CZNTAV_BaseEditor(const CZNTAV_BaseEditor&) = delete;

 protected:
  struct Wording {
    const wchar_t* title_key;
    const wchar_t* naming_property;  // whose text follows the title
    const wchar_t* caption_key;      // of the boxes
  };
  using Definitions = std::vector<PropertyDefinition>;

  CZNTAV_BaseEditor(TransactionBlock& block, Wording wording);
  virtual ~CZNTAV_BaseEditor() = default;

  // The field for a name, which is given once.
  static PropertyStyle name_style(bool existing) {
    return existing ? PropertyStyle::read_only : PropertyStyle::editable;
  }
  // The database that the host names for a new user or group.
  static std::wstring database_for_new(HostWord object);

  // What the host's property of that name holds now.
  std::optional<Secret> text(const wchar_t* property) const;
  // The same, and when there is no text a box says so. Without a key, it has the editor's own caption.
  std::optional<Secret> required(const wchar_t* property, const wchar_t* message_key,
                                 const wchar_t* caption_key = nullptr) const;
  void refuse(const wchar_t* message_key, const wchar_t* caption_key = nullptr) const;

  // Passes on whether a statement succeeded. If not, the failure is shown, followed by what became of it,
  // and then taken out of the block.
  bool checked(bool succeeded, std::wstring_view consequence = {}) const;
  // What a Save's visit to the object's database leaves undone when it cannot enter it.
  static constexpr std::wstring_view nothing_saved = L"nothing was saved";
  // Ends a visit to the object's database. The answer stands when the way back fails, and the user is told
  // in which database the session stays.
  void come_back(DatabaseVisit& visit, std::wstring_view database) const;

  TransactionBlock& block_;  // of the request that made the editor

 private:
  // Begins an edit of the descriptor's object. Gives no property when it cannot be edited.
  virtual Definitions describe(bool existing, HostWord object) = 0;
  // Writes the edit to the server, and gives what the host is to get; null after a failure.
  virtual void* save() = 0;

  HRESULT QueryInterface(const IID* id, void** object);
  ULONG AddRef();
  ULONG Release();
  HRESULT GetTitle(ZnHostString** title);
  HRESULT GetProperties(BOOL existing, const ZnObjectDescriptor* descriptor,
                        ZnPropertyCollection* collection);
  HRESULT Save(void** saved);
  HRESULT SetModified(int32_t);
  HRESULT GetModified(BOOL* modified);

  template <auto method, class Answer, class... Arguments>
  static Answer WINAPI slot(Self* self, Arguments... arguments) noexcept;
  static void WINAPI destroy(Self* self) noexcept;
  static const Slots table_;

  std::wstring caption(const wchar_t* key = nullptr) const;

  Wording wording_;
  std::map<std::wstring_view, ZnProperty*> properties_;  // the host's collection keeps them alive
  bool modified_ = false;
  std::atomic<ULONG> references_ = 1;
};

}  // namespace tav
