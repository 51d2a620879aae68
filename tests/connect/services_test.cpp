/*
 * Connects with directory and security options in the dbparm text and checks three things: which
 * properties the driver sets on the client library, what it makes of the values read back after
 * the login, and what it writes to the trace. Tests plant faults, read-back values or unsupported
 * properties in the client first and then connect through one helper, which disconnects and
 * empties the records. A refused security property ends in code 999 with no connection left.
 * Milder differences let the connect succeed and leave at most a line in the trace.
 */
#include "tests/support/fixture.h"

namespace tav {
namespace {

class Services : public Loaded {
 protected:
  // The prefix TRACE in the DBMS name turns the trace on. Tests of the silent case set plain TAV
  // instead.
  void SetUp() override { transaction.set_dbms(L"TRACE TAV"); }

  Outcome connect_with(std::wstring_view dbparm) {
    // An earlier attempt in the same test may have left a connection open. The trace is cleared
    // after the disconnect, so lines from the old session go too. Planted faults and read-back
    // values must outlive forget(), because tests plant them before they call this.
    request(DBI_DISCONNECT);
    host().trace.clear();
    client.forget();
    return transaction.connect(dbparm);
  }

  std::vector<Setting> service_properties() const {
    std::vector<Setting> settings = client.properties();
    // Drops the properties with lower ids, which a login may set for other reasons. The rest stay
    // in the order in which they were set, and the tests compare that order.
    std::erase_if(settings, [](const Setting& setting) { return setting.id < CS_DS_EXPANDALIAS; });
    return settings;
  }
};

TEST_F(Services, SetsEachPropertyInItsOrder) {
  ASSERT_THAT(
      connect_with(L"DS_TimeLimit=no_limit,DS_Alias=0,DS_Copy=1,DS_Failover=0,DS_Password=pw,DS_Principal=me,"
                   L"DS_DITBase=base,DS_Provider=ldap,Sec_Seq_Detection=1,Sec_Replay_Detection=0,"
                   L"Sec_Data_Origin=1,Sec_Data_Integrity=0,Sec_Confidential=1,Sec_Sess_Timeout=30,"
                   L"Sec_Cred_Timeout=NO_LIMIT,Sec_Keytab_File=keys,Sec_Channel_Bind=0,Sec_Delegation=1,"
                   L"Sec_Mutual_Auth=1,Sec_Server_Principal=ase,Sec_Network_Auth=0,Sec_Mechanism=dce"),
      Succeeded());
  // The order is the driver's own, not that of the text: Sec_Mechanism is written last above but
  // set first. NO_LIMIT becomes -9999 for the credential timeout, while the directory's time limit
  // turns no_limit into 0.
  EXPECT_THAT(service_properties(),
              ElementsAreArray<Setting>(
                  {{9185, "dce"},  {9175, 0},     {9188, "ase"},  {9177, 1},      {9176, 1},    {9187, 0},
                   {9189, "keys"}, {9180, -9999}, {9181, 30},     {9179, 1},      {9178, 0},    {9184, 1},
                   {9182, 0},      {9183, 1},     {9172, "ldap"}, {9169, "base"}, {9166, "me"}, {9198, "pw"},
                   {9170, 0},      {9160, 1},     {9159, 0},      {9165, 0}}));
}

TEST_F(Services, AreNotAskedForByValuesThatChangeNothing) {
  // With Release=10.X a request for a service is refused, as DS_Copy=0 is in a later test. Success
  // here therefore shows that these values do not count as a request at all.
  EXPECT_THAT(connect_with(L"Release=10.X,DS_Copy=1,DS_Failover=1,Sec_Cred_Timeout=0,Sec_Mechanism="),
              Succeeded());
  EXPECT_THAT(service_properties(), IsEmpty());
}

TEST_F(Services, PassAndVerifyALongTextWhole) {
  const std::string path(200, 'k');
  EXPECT_THAT(connect_with(L"Sec_Keytab_File=" + std::wstring(200, L'k')), Succeeded());
  // The whole 200 characters are compared, so a value cut on its way to the library would fail
  // here.
  EXPECT_THAT(service_properties(), ElementsAre(Setting{CS_SEC_KEYTAB, path}));
}

TEST_F(Services, RefuseBeforeTheLoginWhatCannotBeSet) {
  // Both kinds of service are asked for, and the security message wins. The directory's own
  // message appears only when security is left out, as in the next attempt.
  EXPECT_THAT(connect_with(L"Release=10.X,DS_Copy=0,Sec_Delegation=0"),
              Failed(999, resource_text(L"TAV_SECERROR1")));
  EXPECT_THAT(connect_with(L"Release=10.X,DS_Copy=0"), Failed(999, resource_text(L"TAV_DIRERROR1")));

  client.fail({.detail = CS_SEC_MUTUALAUTH, .action = CS_SET});
  EXPECT_THAT(
      connect_with(L"Sec_Mutual_Auth=1,Sec_Delegation=1"),
      Failed(999, L"Connection Denied. Attempt to set CS_SEC_MUTUALAUTH connection property failed."));
  // Delegation was asked for as well, yet nothing is recorded: the connect stops at the refused
  // property instead of going on to the next.
  EXPECT_THAT(service_properties(), IsEmpty());

  // A refused directory property ends the connect too, but its text lacks the words "Connection
  // Denied."
  client.fail({.detail = CS_DS_DITBASE, .action = CS_SET});
  EXPECT_THAT(connect_with(L"DS_DITBase=base"),
              Failed(999, L"Attempt to set CS_DS_DITBASE connection property failed."));
  // The helper empties the client's record and not the server's, so this covers the attempts above
  // as well: none of them got as far as a login.
  EXPECT_THAT(server.logins(), IsEmpty());
  EXPECT_EQ(block.Connect, nullptr);
}

TEST_F(Services, RefuseSecurityThatIsWeakerThanAskedOrUnknown) {
  // Setting the property works, but the library then reports it as off. That can only be seen by
  // reading it back, so the refusal has to undo a connection that was already made.
  client.set_read_back(CS_SEC_CONFIDENTIALITY, CS_FALSE);
  EXPECT_THAT(
      connect_with(L"Sec_Confidential=1"),
      Failed(999,
             L"Connection Denied. CS_GET of CS_SEC_CONFIDENTIALITY property shows inadequate security."));
  EXPECT_EQ(client.live().connections, 0u);
  EXPECT_EQ(block.Connect, nullptr);
  EXPECT_EQ(block.ConnectionHandle, nullptr);

  // A value that cannot be read back is treated like one that is too weak: the connection is
  // closed and the block keeps no pointer to it.
  client.fail({.detail = CS_SEC_SESSTIMEOUT, .action = CS_GET});
  EXPECT_THAT(
      connect_with(L"Sec_Sess_Timeout=5"),
      Failed(999, L"Connection Denied. Attempt to verify CS_SEC_SESSTIMEOUT connection property failed."));
  EXPECT_EQ(client.live().connections, 0u);
  EXPECT_EQ(block.Connect, nullptr);
}

// A connection that goes on without its date order is still refused for weak security, with that text.
TEST_F(Services, RefuseAlsoAConnectionWhoseDateOrderWasNotFound) {
  // This failure alone is reported as 208 but leaves the session open, which is why the first
  // round expects a handle. In the second round the security check must replace 208 with 999 and
  // close the connection.
  server.on("select @@langid").fails(208, "not now");
  for (const CS_BOOL confidential : {CS_TRUE, CS_FALSE}) {
    SCOPED_TRACE(confidential);
    client.set_read_back(CS_SEC_CONFIDENTIALITY, confidential);
    if (confidential) {
      EXPECT_THAT(connect_with(L"Sec_Confidential=1"), Failed(208, L"not now"));
      EXPECT_NE(block.ConnectionHandle, nullptr);
    } else {
      EXPECT_THAT(
          connect_with(L"Sec_Confidential=1"),
          Failed(999,
                 L"Connection Denied. CS_GET of CS_SEC_CONFIDENTIALITY property shows inadequate security."));
      EXPECT_EQ(block.Connect, nullptr);
      EXPECT_EQ(client.live().connections, 0u);
    }
  }
}

TEST_F(Services, NoteWhatIsUnsupportedAndSetItAllTheSameButForThePassword) {
  // Only the password is held back when it is unsupported. The other three are still passed to the
  // library.
  for (CS_INT property : {CS_SEC_DELEGATION, CS_DS_PROVIDER, CS_DS_PASSWORD, CS_DS_FAILOVER})
    client.set_unsupported(property);
  ASSERT_THAT(connect_with(L"Sec_Delegation=1,DS_Provider=ldap,DS_Password=pw,DS_Failover=0"), Succeeded());
  EXPECT_THAT(service_properties(), ElementsAre(Setting{CS_SEC_DELEGATION, 1},
                                                Setting{CS_DS_PROVIDER, "ldap"}, Setting{CS_DS_FAILOVER, 0}));
  // Keeps the three notes and the heading after them. Failover is unsupported as well but gets no
  // note, since the fourth line is already the heading. A shorter trace would be padded with empty
  // lines and fail the match.
  host().trace.resize(4);
  EXPECT_THAT(host().trace,
              ElementsAre(L"CS_SEC_DELEGATION is not supported by the current security mechanism.",
                          L"CS_DS_PROVIDER is not supported by the current directory service.",
                          L"CS_DS_PASSWORD is not supported by the current directory service.",
                          StartsWith(L"Security Connection Properties")));
}

TEST_F(Services, TakeTheLibrarysMessageForANoteWithTheTraceOnOrOff) {
  for (const bool tracing : {true, false}) {
    SCOPED_TRACE(tracing);
    transaction.set_dbms(tracing ? L"TRACE TAV" : L"TAV");
    // Here the question whether the property is supported fails, not the setting of it. The driver
    // goes on and sets the property. The fault is planted anew in each round.
    client.fail({.detail = CS_SEC_DELEGATION, .action = CS_SUPPORTED});
    EXPECT_THAT(connect_with(L"Sec_Delegation=1"), Succeeded());
    EXPECT_THAT(service_properties(), ElementsAre(Setting{CS_SEC_DELEGATION, CS_TRUE}));
    if (tracing) {
      EXPECT_THAT(host().trace, ElementsAre(StartsWith(L"CLI"), L"ct_con_props: injected failure",
                                            L"Security Connection Properties following ct_connect()",
                                            L"CS_SEC_MECHANISM: ", L"CS_SEC_DELEGATION = CS_TRUE"));
    } else {
      EXPECT_THAT(host().trace, IsEmpty());
    }
    // A library message left over from the connect would surface in the next request, so a clean
    // commit shows that it was used up, with the trace on or off.
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }
}

TEST_F(Services, GoOnWithoutARefusedDirectoryPassword) {
  // Without a message from the library the driver writes its own "Attempt to set" line. In the
  // second attempt the library has a message, and that text stands in place of the driver's.
  client.fail({.detail = CS_DS_PASSWORD, .action = CS_SET, .message = false});
  EXPECT_THAT(connect_with(L"DS_Password=pw"), Succeeded());
  EXPECT_THAT(host().trace, Contains(L"Attempt to set CS_DS_PASSWORD connection property failed."));

  client.fail({.detail = CS_DS_PASSWORD, .action = CS_SET});
  EXPECT_THAT(connect_with(L"DS_Password=pw"), Succeeded());
  EXPECT_THAT(host().trace,
              AllOf(Contains(L"ct_con_props: injected failure"), Not(Contains(StartsWith(L"Attempt")))));
}

TEST_F(Services, TraceWhatIsInEffectAndNoteHarmlessDifferences) {
  client.set_read_back(CS_SEC_MECHANISM, "dce");
  client.set_read_back(CS_SEC_SERVERPRINCIPAL, "ASE");
  client.set_read_back(CS_SEC_MUTUALAUTH, CS_TRUE);
  client.set_read_back(CS_DS_PRINCIPAL, "you");
  ASSERT_THAT(
      connect_with(L"Sec_Mechanism=kerberos,Sec_Server_Principal=ase,Sec_Mutual_Auth=0,Sec_Cred_Timeout=5,"
                   L"DS_DITBase=base,DS_Principal=me,DS_Password=pw,DS_Copy=0,DS_TimeLimit=no_limit"),
      Succeeded());
  // A different mechanism and mutual authentication that nobody asked for are noted, not refused.
  // The principals ase and ASE differ only in case, which counts as equal. The password was given
  // but has no line in the listing.
  EXPECT_THAT(host().trace,
              ElementsAreArray(
                  {L"Security Connection Properties following ct_connect()", L"CS_SEC_MECHANISM: dce",
                   L"CS_SEC_MECHANISM = dce.  CS_GET value != dbparm value.", L"CS_SEC_SERVERPRINCIPAL = ASE",
                   L"CS_SEC_MUTUALAUTH = CS_TRUE.  CS_GET value != dbparm value.", L"CS_SEC_CREDTIMEOUT =  5",
                   L"Directory Connection Properties following ct_connect()", L"CS_DS_PROVIDER: ",
                   L"CS_DS_DITBASE: base", L"CS_DS_PRINCIPAL = you.  CS_GET value != dbparm value.",
                   L"CS_DS_COPY: CS_FALSE", L"CS_DS_TIMELIMIT:  0"}));
}

TEST_F(Services, CompareEachKindOfValueThatIsInEffect) {
  // A row without a read-back value gets back what was set. Nothing in the loop resets a planted
  // value, so such a row has to stand before one that plants a value for the same property.
  // Numbers are padded to two places: 7 follows two spaces, 30 and -9999 follow one.
  const struct {
    const wchar_t* dbparm;
    CS_INT property;
    std::optional<Value> read_back;
    const wchar_t* line;
  } cases[] = {
      {L"Sec_Cred_Timeout=no_limit", CS_SEC_CREDTIMEOUT, {}, L"CS_SEC_CREDTIMEOUT = -9999"},
      {L"Sec_Cred_Timeout=5", CS_SEC_CREDTIMEOUT, 7,
       L"CS_SEC_CREDTIMEOUT =  7.  CS_GET value != dbparm value."},
      {L"Sec_Keytab_File=keys", CS_SEC_KEYTAB, "KEYS", L"CS_SEC_KEYTAB = KEYS"},
      {L"Sec_Keytab_File=keys", CS_SEC_KEYTAB, "other",
       L"CS_SEC_KEYTAB = other.  CS_GET value != dbparm value."},
      {L"Sec_Data_Integrity=0", CS_SEC_INTEGRITY, CS_FALSE, L"CS_SEC_INTEGRITY = CS_FALSE"},
      {L"Sec_Mechanism=Kerberos", CS_SEC_MECHANISM, "kerberos", L"CS_SEC_MECHANISM: kerberos"},
      {L"DS_TimeLimit=30", CS_DS_TIMELIMIT, {}, L"CS_DS_TIMELIMIT: 30"},
      {L"DS_TimeLimit=30", CS_DS_TIMELIMIT, 10, L"CS_DS_TIMELIMIT = 10.  CS_GET value != dbparm value."},
      // The directory refuses nothing.
      {L"DS_Provider=ldap,DS_Failover=1", CS_DS_FAILOVER, CS_FALSE,
       L"CS_DS_FAILOVER = CS_FALSE.  CS_GET value != dbparm value."},
  };
  for (const auto& [dbparm, property, read_back, line] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring{dbparm}));
    if (read_back) client.set_read_back(property, *read_back);
    ASSERT_THAT(connect_with(dbparm), Succeeded());
    ASSERT_THAT(host().trace, Not(IsEmpty()));
    // The property under test must be the last one listed for its dbparm, since only the final
    // line is compared.
    EXPECT_EQ(host().trace.back(), line);
    // The right side is a bool and so counts as 0 or 1: exactly one difference is noted in the
    // whole trace, or none.
    EXPECT_EQ(std::ranges::count_if(
                  host().trace, [](const std::wstring& each) { return each.ends_with(L"dbparm value."); }),
              std::wstring_view{line}.ends_with(L"dbparm value."));
  }
}

TEST_F(Services, LeaveNoMessageOfAFailedReadBehind) {
  // These faults must last, because each of the three connects below reads the values again. The
  // mechanism is read for the trace even when only delegation was asked for.
  client.fail({.detail = CS_SEC_MECHANISM, .action = CS_GET, .lasting = true});
  client.fail({.detail = CS_DS_PROVIDER, .action = CS_GET, .lasting = true});
  for (const wchar_t* dbparm : {L"DS_Provider=ldap", L"Sec_Mechanism=dce", L"Sec_Delegation=1"}) {
    EXPECT_THAT(connect_with(dbparm), Succeeded());
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }
}

TEST_F(Services, NoteAMechanismThatCannotBeReadWithTheLibrarysOwnMessage) {
  const std::pair<bool, const wchar_t*> cases[] = {
      {false, L"CS_SEC_MECHANISM = .  CS_GET value != dbparm value."},
      {true, L"ct_con_props: injected failure"}};
  for (const auto& [message, note] : cases) {
    client.fail({.detail = CS_SEC_MECHANISM, .action = CS_GET, .message = message});
    EXPECT_THAT(connect_with(L"Sec_Mechanism=dce"), Succeeded());
    // Must stop the test here, because the next check takes the first two lines by iterator.
    ASSERT_THAT(host().trace, SizeIs(testing::Ge(3u)));
    EXPECT_THAT(std::vector(host().trace.begin(), host().trace.begin() + 2),
                ElementsAre(L"Security Connection Properties following ct_connect()", L"CS_SEC_MECHANISM: "));
    // Without a library message the unread value counts as empty and so differs from dce. With
    // one, the library's text is the note and the driver adds no line about a difference.
    EXPECT_EQ(host().trace.back(), note);
    EXPECT_EQ(std::ranges::count_if(
                  host().trace,
                  [](const std::wstring& line) { return line.ends_with(L"CS_GET value != dbparm value."); }),
              message ? 0 : 1);
    EXPECT_THAT(request(DBI_COMMIT), Succeeded());
  }
}

TEST_F(Services, AreSilentWithTheTraceOff) {
  transaction.set_dbms(L"TAV");
  client.set_unsupported(CS_SEC_DELEGATION);
  client.fail({.detail = CS_DS_PROVIDER, .action = CS_GET});
  EXPECT_THAT(connect_with(L"Sec_Delegation=1,DS_Provider=ldap"), Succeeded());
  EXPECT_THAT(host().trace, IsEmpty());
  // The fault planted on reading the provider never strikes: with the trace off the driver does
  // not read that value back.
  EXPECT_THAT(client.failed_calls(), IsEmpty());
}

}  // namespace
}  // namespace tav
