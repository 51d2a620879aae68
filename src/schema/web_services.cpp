#include "schema/web_services.h"

#include <vector>

#include "command/query.h"
#include "host/list.h"
#include "host/outcome.h"
#include "sql/script.h"

namespace tav {
namespace {

enum class Action { add, remove };

void Sys2_WebServiceScript(TransactionBlock& block, Action action) {
  constexpr int32_t expected_lines = 20;
  const wchar_t* service = block.Arg2.text();
  if (!require(block, service, L"a web service")) return;
  const bool suspends_quoting = action == Action::add && delimiting_of(block) == Delimit::always;

  std::vector<Statement> statements;
  if (suspends_quoting) statements.emplace_back() << L"set quoted_identifier off ";
  statements.emplace_back() << L"exec sp_webservices " << (action == Action::add ? L"'add', " : L"'remove', ")
                            << literal(service);
  statements.emplace_back() << L"DBI " << int32_t{DBI_CANCEL};
  if (suspends_quoting) statements.emplace_back() << L"set quoted_identifier on ";

  // The last statement puts the session back, and must not be the one left out.
  hand_over(block, expected_lines, statements, Between::restarted,
            suspends_quoting ? Room::together : Room::each);
}

}  // namespace

void Sys2_GetWebServiceList(TransactionBlock& block) {
  constexpr auto select =
      L"select sa1.object, object_name(sa1.object), sa1.char_value, user_name(sa2.object_info1), "
      L"sa1.object_info1, sa2.text_value from sysattributes sa1, sysattributes sa2 "
      L"where sa1.class=18 and sa1.char_value!= null  and sa1.object_cinfo = sa2.object_cinfo "
      L"and sa1.object_type='P'  and sa2.object_type='WF' "
      L"order by sa1.object_cinfo, (object_name(sa1.object))desc";

  block.Result = block.Arg2;
  IntColumn id{1}, info{5};
  TextColumn<129> procedure{2}, name{3}, owner{4};
  TextColumn<1024> text{6};
  Query::language(block, select)
      .status(Status::report)
      .other_results(OtherResults::fail_but_row_formats)
      .for_each_row({id, procedure, name, owner, info, text}, [&] {
        if (!block.Result) block.Result = HostList<TavTableRecord>{block.Pool}.release();
        if (procedure.narrow().empty()) return;

        auto& service = append_record<TavTableRecord>(block.Result.as<ZnList>(), block.Pool);
        procedure.wide_into(service.Name);
        service.ObjectId = id.value();
        service.IsWebService = 1;
        service.WebServiceInfo = info.value();
        service.Owner = pool_text(block.Pool, owner.wide());
        service.WebServiceName = pool_text(block.Pool, name.wide());
        service.Comment = pool_text(block.Pool, text.wide());
      });
}

void add_web_service(TransactionBlock& block) { Sys2_WebServiceScript(block, Action::add); }

void remove_web_service(TransactionBlock& block) { Sys2_WebServiceScript(block, Action::remove); }

}  // namespace tav
