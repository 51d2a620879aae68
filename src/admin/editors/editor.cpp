#include "admin/editors/editor.h"

#include <unknwn.h>

#include "admin/actions.h"
#include "client/texts.h"
#include "host/outcome.h"
#include "host/text.h"
#include "host/znshr.h"

namespace tav {
namespace {

constexpr size_t longest_title = 199, longest_message = 199, longest_caption = 49, longest_database = 149;

}  // namespace

// A method as the host calls it. An exception becomes a failure in the block, and E_FAIL.
template <auto method, class Answer, class... Arguments>
Answer WINAPI CZNTAV_BaseEditor::slot(Self* self, Arguments... arguments) noexcept {
  auto* editor = static_cast<CZNTAV_BaseEditor*>(self);
  auto answer = static_cast<Answer>(E_FAIL);
  guarded(editor->block_, [&] { answer = (editor->*method)(arguments...); });
  return answer;
}

constinit const IZN_DBNoUIObjectEditor::Slots CZNTAV_BaseEditor::table_{
    .QueryInterface = slot<&CZNTAV_BaseEditor::QueryInterface>,
    .AddRef = slot<&CZNTAV_BaseEditor::AddRef>,
    .Release = slot<&CZNTAV_BaseEditor::Release>,
    .GetTitle = slot<&CZNTAV_BaseEditor::GetTitle>,
    .GetProperties = slot<&CZNTAV_BaseEditor::GetProperties>,
    .Save = slot<&CZNTAV_BaseEditor::Save>,
    .SetModified = slot<&CZNTAV_BaseEditor::SetModified>,
    .GetModified = slot<&CZNTAV_BaseEditor::GetModified>,
    .Destroy = destroy,
};

void WINAPI CZNTAV_BaseEditor::destroy(Self* self) noexcept { delete static_cast<CZNTAV_BaseEditor*>(self); }

CZNTAV_BaseEditor::CZNTAV_BaseEditor(TransactionBlock& block, Wording wording)
    : IZN_DBNoUIObjectEditor{&table_}, block_(block), wording_(wording) {}

HRESULT CZNTAV_BaseEditor::QueryInterface(const IID* id, void** object) {
  if (!id || !object) return E_INVALIDARG;
  *object = nullptr;
  if (*id != __uuidof(IUnknown) && *id != editor_interface_id) return E_NOINTERFACE;
  *object = static_cast<Self*>(this);
  AddRef();
  return S_OK;
}

ULONG CZNTAV_BaseEditor::AddRef() { return ++references_; }

ULONG CZNTAV_BaseEditor::Release() {
  const ULONG left = --references_;
  if (left == 0) slots->Destroy(this);
  return left;
}

HRESULT CZNTAV_BaseEditor::GetTitle(ZnHostString** title) {
  if (!title) return E_INVALIDARG;
  *title = nullptr;
  std::wstring whole = message_text(wording_.title_key);
  if (const auto name = text(wording_.naming_property)) whole += name->view();
  *title = host_string(std::wstring{cut(whole, longest_title)}).release();
  return S_OK;
}

HRESULT CZNTAV_BaseEditor::GetProperties(BOOL existing, const ZnObjectDescriptor* descriptor,
                                         ZnPropertyCollection* collection) {
  modified_ = false;
  if (!collection) return E_INVALIDARG;
  properties_.clear();
  const Definitions definitions = describe(existing, descriptor ? descriptor->Object : HostWord{});
  if (definitions.empty()) return E_INVALIDARG;

  std::vector<Reference<ZnProperty>> made;
  std::vector<ZnProperty*> in_order;
  decltype(properties_) by_name;
  for (const PropertyDefinition& definition : definitions) {
    ZnProperty* property = made.emplace_back(make_property(definition)).get();
    if (!property) return E_FAIL;
    in_order.push_back(property);
    by_name[definition.name] = property;
  }
  if (FAILED(ZnShrCollectionFromArray(in_order.data(), in_order.size(), 0, collection))) return E_FAIL;
  properties_ = std::move(by_name);
  return S_OK;
}

HRESULT CZNTAV_BaseEditor::Save(void** saved) {
  if (!saved) return E_INVALIDARG;
  *saved = nullptr;  // also if an exception follows
  *saved = save();
  if (!*saved) return E_FAIL;
  modified_ = false;
  return S_OK;
}

HRESULT CZNTAV_BaseEditor::SetModified(int32_t) {
  modified_ = true;
  return S_OK;
}

HRESULT CZNTAV_BaseEditor::GetModified(BOOL* modified) {
  if (!modified) return E_INVALIDARG;
  *modified = modified_;
  return S_OK;
}

std::wstring CZNTAV_BaseEditor::database_for_new(HostWord object) {
  return std::wstring{cut(object ? object.text() : L"master", longest_database)};
}

std::optional<Secret> CZNTAV_BaseEditor::text(const wchar_t* property) const {
  const auto found = properties_.find(property);
  return found == properties_.end() ? std::nullopt : current_text(*found->second);
}

std::optional<Secret> CZNTAV_BaseEditor::required(const wchar_t* property, const wchar_t* message_key,
                                                  const wchar_t* caption_key) const {
  std::optional<Secret> current = text(property);
  if (!current) refuse(message_key, caption_key);
  return current;
}

void CZNTAV_BaseEditor::refuse(const wchar_t* message_key, const wchar_t* caption_key) const {
  const std::wstring message{cut(message_text(message_key), longest_message)};
  MessageBoxW(nullptr, message.c_str(), caption(caption_key).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

bool CZNTAV_BaseEditor::checked(bool succeeded, std::wstring_view consequence) const {
  if (succeeded) return true;
  std::wstring message{field_text(block_.MessageText)};
  if (!consequence.empty()) message.append(L"\n\n").append(consequence);
  show_error(nullptr, message, caption());
  clear_outcome(block_);
  return false;
}

void CZNTAV_BaseEditor::come_back(DatabaseVisit& visit, std::wstring_view database) const {
  checked(visit.end(), L"The session stays in the database " + std::wstring{database} + L".");
}

std::wstring CZNTAV_BaseEditor::caption(const wchar_t* key) const {
  return std::wstring{cut(message_text(key ? key : wording_.caption_key), longest_caption)};
}

}  // namespace tav
