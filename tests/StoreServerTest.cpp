#include "Performing.h"
#include "nodes/AutoNodeReader.h"
#include "nodes/AutoNodeWriter.h"
#include "nodes/TypeCatalogue.h"
#include "store/Batch.h"
#include "store/Connection.h"
#include "testing/Relay.h"
#include "testing/Saver.h"

#include <chrono>
#include <fstream>

namespace KAL_AUTO_Node {
namespace {

using enum Command;
using enum ErrorNumber;
using std::chrono::milliseconds;

constexpr NodePlace Place{{1, 2}, 8};
constexpr Waits Impatient{.lock = milliseconds(30)};

// A store on the server for tests.
class StoreServer : public testing::Test {
  protected:
    void Link(const std::string& line) const {
        std::filesystem::remove(store_.File());
        std::ofstream(store_.File()) << line;
    }

    [[nodiscard]] std::string Database() const { return store_.Value("SELECT current_database()"); }

    static Texts Limit(DataBase& dataBase) {
        return Perform(dataBase, Get_Max_NodeNumber, {"1", "2", "0"}, "Max_Number");
    }

    const TestStore store_;
};

TEST_F(StoreServer, IsNamedByALinkThatOnlyItsOwnerReads) {
    EXPECT_EQ(BytesOf(store_.File()), TestDatabase::AddressOf(Database()) + "\n");
    EXPECT_EQ(std::filesystem::status(store_.File()).permissions(), std::filesystem::perms(0600));
    // Made once more elsewhere, it is the same store, which is not filled a second time.
    const TemporaryFolder elsewhere;
    const auto second = elsewhere.Path() / "link";
    const std::string address = TestDatabase::AddressOf(Database());
    ExpectRaised(StoreFailure, {"there is a store", Database()},
                 [&] { CreateServerStore(second, address, StoreContent::Demo); });
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(CreateServerStore(second, address, StoreContent::Empty), ServerStore::Found);
    DataBase dataBase(second);
    EXPECT_EQ(Limit(dataBase), Texts{"250"});

    for (const auto& [line, number, told] : {
             std::tuple{"postgresql://anna:s3cret@127.0.0.1:1/x\r\nmore", StoreUnreachable,
                        Texts{"127.0.0.1", "port 1"}},
             {"postgres://anna:s3cret@localhost:nothing/x", StoreUnreachable, {"nothing"}},
             {"postgresql://anna:s3%zzcret@localhost/x", StoreNotRecognized, {"percent-encoded"}},
             {"postgresql://anna:s3cret@localhost/x?s3cret=1",
              StoreNotRecognized,
              {"address cannot be read"}},
             {"postgresqk://anna", StoreNotRecognized, {"Unrecognized"}},
             // What the client library takes for a host, a port, a user.
             {"postgresql://anna:pw@s3cret@localhost:1/x", StoreUnreachable, {"host name \"***@"}},
             {"postgresql://anna:ps3/more@localhost/x", StoreUnreachable, {"***"}},
             {"postgresql://s3me%20one@127.0.0.1:1/x?password=s3cret", StoreUnreachable, {"port 1"}},
         }) {
        Link(line);
        DataBase wrong;
        ExpectRaised(number, told, [&] { Limit(wrong); });
        EXPECT_EQ(FailureOf([&] { Limit(wrong); }).find("s3"), std::string::npos);
    }
    // Where something stands in the link's place, the server is not even looked at.
    TestDatabase untouched;
    ExpectRaised(StoreFailure, {"exists already"},
                 [&] { CreateServerStore(store_.File(), untouched.Address(), StoreContent::Empty); });
    EXPECT_EQ(untouched.Rows("SELECT 1 FROM pg_tables WHERE schemaname = 'public'"), Texts{});
    Link(TestDatabase::AddressOf("postgres") + " \t\r\n");
    DataBase none;
    ExpectRaised(StoreNotRecognized, {"no store", "init --server"}, [&] { Limit(none); });
    Link(address);
    store_.Execute("COMMENT ON TABLE Node_AUTO IS 'A store of auto-node, version 3'");
    ExpectRaised(StoreNotRecognized, {"version 3", Database()}, [&] { Limit(none); });
}

TEST_F(StoreServer, TellsWhatItRefuses) {
    DataBase dataBase(Impatient);
    const auto add = [&](const std::string& sequence, const std::string& type = "MSG") {
        dataBase.Execute(Add_AUTO_PromptsNode, {1, 2, sequence, 0, 1, 1, type});
    };
    const std::string where = "command Add_AUTO_PromptsNode, " + store_.Place();
    ExpectRaised(DuplicateKey, {"table Detail_AUTO_Prompts", "sequenceno", where}, [&] { add("1"); });
    ExpectRaised(StoreFailure, {"\"one\"", "Detail_AUTO_Prompts.SequenceNo", where}, [&] { add("one"); });
    ExpectRaised(StoreFailure, {"NUL", where}, [&] { add("4", std::string("a\0b", 3)); });
    ExpectRaised(StoreFailure, {"Detail_AUTO_Prompts.NodeType", where}, [&] {
        dataBase.Execute(Add_AUTO_PromptsNode, {1, 2, 4, 0, 1, 1, std::optional<std::string>()});
    });
    // One of several takes the others back with it.
    Batch batch(dataBase);
    for (const char* sequence : {"50", "51", "1", "52"}) {
        batch.Add(Add_AUTO_PromptsNode, {1, 2, sequence, 0, 1, 1, "MSG"});
    }
    ExpectRaised(DuplicateKey, {where}, [&] { batch.Run(); });
    EXPECT_EQ(store_.Value("SELECT COUNT(*) FROM Detail_AUTO_Prompts WHERE SequenceNo > 49"), "0");

    store_.Execute("BEGIN; LOCK TABLE Detail_AUTO_Prompts");
    const auto before = std::chrono::steady_clock::now();
    ExpectRaised(StoreFailure, {"lock timeout", where}, [&] { add("5"); });
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    store_.Execute("ROLLBACK");
    EXPECT_NO_THROW(add("5"));

    // Rows that were fetched ahead are old with the next write, whichever way it goes.
    ReadAhead ahead(dataBase);
    for (const bool together : {false, true}) {
        store_.Execute("INSERT INTO Detail_AUTO_Prompts VALUES (1, 2, 1, 0, 1, 77, 'MSG')");
        ahead.Fetch([&] { static_cast<void>(dataBase.Query(Get_AUTO_PromptsNode, {1, 2, 77})); });
        if (together) {
            batch.Add(Delete_AUTO_PromptsNode, {1, 2, 77});
            batch.Run();
        } else {
            dataBase.Execute(Delete_AUTO_PromptsNode, {1, 2, 77});
        }
        EXPECT_TRUE(dataBase.Query(Get_AUTO_PromptsNode, {1, 2, 77}).AtEnd());
    }
    {
        Transaction all(dataBase);
        EXPECT_THROW(add("1"), RuntimeError);
        ExpectRaised(StoreFailure, {"taken the change back"}, [&] { all.Commit(); });
    }

    store_.Execute(BytesOf(TEST_DATA "/server-late.sql"));
    ExpectRaised(StoreFailure, {"too late", where}, [&] { add("6"); });
    EXPECT_NO_THROW(add("7"));
    {
        Transaction all(dataBase, Place.LockKey());
        batch.Add(Add_AUTO_PromptsNode, {1, 2, 8, 0, 1, 1, "MSG"});
        EXPECT_NO_THROW(all.Commit(batch));
    }
    EXPECT_EQ(
        store_.Rows("SELECT SequenceNo FROM Detail_AUTO_Prompts WHERE PartID = 2 AND NodeMasterID = 1 AND "
                    "SequenceNo > 5 ORDER BY 1"),
        (Texts{"7", "8"}));
}

// One that is none, or in the hands of somebody else, or hung.
TEST_F(StoreServer, IsNotBelievedInEverything) {
    const std::string address = TestDatabase::AddressOf(Database());
    Link(address + "&tcp_user_timeout=150");
    DataBase dataBase;
    const SingleWait wait(dataBase);
    EXPECT_EQ(Limit(dataBase), Texts{"250"});
    for (const auto& [sql, number, told] :
         {std::tuple{"COPY public.Node_AUTO TO STDOUT", OutcomeUnknown, "not asked for"},
          {"COPY public.Node_AUTO FROM STDIN", OutcomeUnknown, "not asked for"},
          {"SELECT pg_sleep(2)", StoreUnreachable, "does not answer"}}) {
        const auto statement = dataBase.Prepare(sql);
        ExpectRaised(number, {told}, [&] { statement->Run({}); });
    }
    const std::atomic<bool> unwanted = true;
    DataBase vain(Waits{.unwanted = &unwanted});
    const auto statement = vain.Prepare("SELECT pg_sleep(20)");
    ExpectRaised(StoreUnreachable, {"Interrupted"}, [&] { statement->Run({}); });
    // What comes after it waits no more, and is the same error.
    store_.Execute("BEGIN; LOCK TABLE Node_Type_Max");
    ExpectRaised(StoreUnreachable, {"does not answer"}, [&] { Limit(dataBase); });
    const auto before = std::chrono::steady_clock::now();
    ExpectRaised(StoreUnreachable, {"does not answer", "Get_Max_NodeNumber"},
                 [&] { static_cast<void>(dataBase.Query(Get_Node_Names, {})); });
    EXPECT_LT(std::chrono::steady_clock::now() - before, milliseconds(100));
    store_.Execute("ROLLBACK");
}

TEST_F(StoreServer, IsFoundAgainAfterTheLineBroke) {
    Relay relay(milliseconds(0));
    Link(relay.AddressOf(Database()));
    DataBase dataBase;
    ResultSet rows = dataBase.Query(Get_Node_Names, {});
    const auto breakLine = [&] {
        relay.Cut();
        std::this_thread::sleep_for(milliseconds(50));
    };
    EXPECT_TRUE(dataBase.ChangeMark());
    breakLine();
    EXPECT_FALSE(dataBase.ChangeMark()) << "what is not heard any more is not known";
    EXPECT_EQ(Limit(dataBase), Texts{"250"}) << "nobody notices that nothing was lost with";
    rows.MoveNext();
    EXPECT_EQ(rows.Text("English_Name"), "CMD");
    {
        Transaction all(dataBase);
        dataBase.Execute(Delete_AUTO_PromptsNode, {1, 2, 77});
        all.Commit();
        breakLine();
    }
    EXPECT_EQ(Limit(dataBase), Texts{"250"}) << "the change was over";
    {
        Transaction all(dataBase);
        dataBase.Execute(Delete_AUTO_PromptsNode, {1, 2, 8});
        breakLine();
        for (int i = 0; i < 2; ++i) {
            ExpectRaised(StoreUnreachable, {"Delete_AUTO_ActionsNode", "127.0.0.1"}, [&] {
                dataBase.Execute(Delete_AUTO_ActionsNode, {1, 2, 8});
            });
        }
        ExpectRaised(StoreUnreachable, {"ending a change"}, [&] { all.Commit(); });
    }
    EXPECT_EQ(Limit(dataBase), Texts{"250"});
    EXPECT_NE(store_.Value("SELECT COUNT(*) FROM Detail_AUTO_Prompts WHERE PartID = 2 AND NodeMasterID = 8"),
              "0");
    // Once the command is on its way.
    relay.AtWay = [&](int) { relay.Cut(); };
    ExpectRaised(StoreUnreachable, {"Get_Max_NodeNumber", "server closed the connection"},
                 [&] { Limit(dataBase); });
    relay.AtWay = nullptr;
    EXPECT_EQ(Limit(dataBase), Texts{"250"});
    relay.AtWay = [&](int) { relay.Cut(); };
    ExpectRaised(OutcomeUnknown, {"Delete_AUTO_PromptsNode", "not known"}, [&] {
        dataBase.Execute(Delete_AUTO_PromptsNode, {1, 2, 8});
    });
    relay.AtWay = nullptr;
    // At each way of putting a node back, which is not done then unless that is said not to be known.
    Saver saver(Place);
    for (int way = 1;; ++way) {
        AutoNode node = saver.Load();
        node.label = "Other " + std::to_string(way);
        ASSERT_FALSE(saver.Save(node));
        relay.AtWay = [&, left = way](int) mutable { --left == 0 ? relay.Cut() : void(); };
        try {
            saver.Versions().PutBack(Place, saver.Version(), "restore");
            return;
        } catch (const RuntimeError& error) {
            relay.AtWay = nullptr;
            EXPECT_TRUE(error.Number() == OutcomeUnknown || saver.Read().node == node) << way;
        }
    }
}

TEST_F(StoreServer, KeepsOutOnlySavesOfTheSameNode) {
    DataBase mine;
    DataBase others(Impatient);
    const auto begins = [&](std::optional<std::int64_t> number) {
        try {
            const Transaction all(others, number);
            static_cast<void>(Limit(others));
            return true;
        } catch (const RuntimeError&) {
            return false;
        }
    };
    for (const auto& [number, same, other, whole] :
         {std::tuple{std::optional(Place.LockKey()), false, true, false},
          {std::nullopt, false, false, false}}) {
        const Transaction all(mine, number);
        static_cast<void>(Limit(mine));
        EXPECT_EQ(begins(Place.LockKey()), same);
        EXPECT_EQ(begins(NodePlace{{1, 2}, 9}.LockKey()), other);
        EXPECT_EQ(begins(std::nullopt), whole);
    }
    EXPECT_TRUE(begins(std::nullopt));
    const Transaction all(mine, Place.LockKey());
    static_cast<void>(Limit(mine));
    Saver same(Place, Impatient);
    Saver other({{1, 2}, 9});
    EXPECT_THROW(static_cast<void>(same.Save(same.Load())), RuntimeError);
    EXPECT_FALSE(other.Save(other.Load()));
}

// Those to connect, three, among them.
TEST_F(StoreServer, IsAskedInFewWaysByTheCommands) {
    store_.Execute(BytesOf(TEST_DATA "/server-thousand.sql"));
    Relay relay(milliseconds(0));
    Link(relay.AddressOf(Database()));
    for (const auto& [command, most] : {std::pair{"list 1 2", 4},
                                        {"show 1 2 8", 5},
                                        {"uses 1 2 MSG 50", 8},
                                        {"check 1 2", 15},
                                        {"graph 1 2", 15},
                                        {"export 1 2 all.json", 12},
                                        {"repoint 1 2 MSG 50 MSG 51", 60},
                                        {"move 1 2 MSG 51 249", 60},
                                        {"copy 1 2 AUTO 1 39", 20},
                                        {"copy 1 2 AUTO 1 3 --to 1 1 --missing keep", 30},
                                        {"remove 1 2 AUTO 39", 20},
                                        {"find menu", 12},
                                        {"recordings 1 2", 10},
                                        {"history", 10}}) {
        const std::string line =
            "cd '" + store_.Folder().string() + "' && " AUTO_NODE " " + command + " >told 2>&1";
        static_cast<void>(relay.Ways());
        const int status = std::system(line.c_str());
        const std::string told = BytesOf(store_.Folder() / "told");
        EXPECT_TRUE(WEXITSTATUS(status) == 0 || std::string(command).starts_with("check")) << told;
        EXPECT_LE(relay.Ways(), most) << command << told.substr(0, 1000);
    }
}

TEST_F(StoreServer, LetsEachRoleDoItsOwn) {
    store_.Execute(BytesOf(ROLES));
    // Roles are the server's, whichever database they are used in.
    const std::string suffix = Database();
    const auto login = [&](const std::string& role) {
        const std::string user = role + '_' + suffix;
        store_.Execute("CREATE ROLE " + user + " LOGIN; GRANT " + role + " TO " + user);
        Link(TestDatabase::AddressOf(Database(), user));
        return user;
    };
    const auto save = [&] {
        Saver saver(Place);
        EXPECT_FALSE(saver.Save(saver.Load(), [](NodeSave& saving) {
            const std::array<RequiredNode, 1> missing = {{{"MSG 244", 0, 244}}};
            saving.CreateMissing(
                missing, SaveDate,
                {[](const RequiredNode&) { return CreationAudience::Answer::Create; },
                 [](const RequiredNode&, Creation outcome) { EXPECT_EQ(outcome, Creation::Created); },
                 [] {}});
        }));
        saver.Versions().PutBack(Place, saver.Version(), "restore");
        EXPECT_GE(saver.Versions().Prune(), 0);
    };
    // Whoever may make functions where the tables lie: none of them is called.
    store_.Execute(BytesOf(TEST_DATA "/server-traps.sql"));
    Texts users = {login("kal_edits")};
    EXPECT_NO_THROW(save());
    store_.Execute(BytesOf(ROLES));
    EXPECT_EQ(store_.Rows("SELECT * FROM sprung"), Texts{});
    EXPECT_EQ(store_.Value("SELECT has_schema_privilege('" + users[0] + "', 'public', 'CREATE')"), "f");

    // What others did stays as it is told.
    store_.Execute(
        "UPDATE Node_AUTO_Version SET VersionNo = 100, State = 'begun', UserName = 'ben as ben' WHERE "
        "VersionNo = 2");
    const std::string history = "SELECT * FROM Node_AUTO_Version ORDER BY VersionNo";
    const Texts kept = store_.Rows(history);
    TestDatabase::Run(TestDatabase::AddressOf(Database(), users[0]),
                      BytesOf(TEST_DATA "/server-forgeries.sql"));
    EXPECT_EQ(store_.Rows(history), kept);
    EXPECT_NE(kept.front().find(" as " + users[0] + '|'), std::string::npos) << kept.front();
    TestDatabase::Run(TestDatabase::AddressOf(Database(), users[0]),
                      "UPDATE Node_AUTO_Version SET State = 'left' WHERE VersionNo = 100");
    EXPECT_NE(store_.Rows(history), kept);

    users.push_back(login("kal_reads"));
    ExpectRaised(PermissionDenied,
                 {"permission denied for table detail_auto_prompts", "Delete_AUTO_PromptsNode"}, save);
    DataBase reading;
    EXPECT_EQ(Limit(reading), Texts{"250"});
    for (const std::string& user : users) {
        store_.Execute("DROP OWNED BY " + user + "; DROP ROLE " + user);
    }
}

} // namespace
} // namespace KAL_AUTO_Node
