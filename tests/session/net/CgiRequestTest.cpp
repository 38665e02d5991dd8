/*
 * Tests the table that maps each command code to a CGI path, and CgiRequest, which builds request
 * text from a code and parameters. The table is indexed by code. CgiCommandPath returns an empty
 * path for codes past its end. CgiRequest appends parameters in call order, the first after "?"
 * and each later one after "&", with keys and values copied byte for byte. A CR, LF or NUL in a
 * key or value makes the request invalid and empties its text until Reset, which keeps the command
 * path.
 */
#include "session/net/CgiRequest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "session/net/CgiCommandTable.h"

using namespace session;

TEST(CgiCommandTableTest, FortyRowsEachCarryingItsIndexAsCode) {
    ASSERT_EQ(CgiCommandTable.size(), 40u);
    std::set<std::string_view> paths;
    for (std::size_t i = 0; i < CgiCommandTable.size(); ++i) {
        EXPECT_EQ(CgiCommandTable[i].code, static_cast<int>(i));
        EXPECT_EQ(CgiCommandTable[i].path.substr(0, 1), "/");
        paths.insert(CgiCommandTable[i].path);
    }
    EXPECT_EQ(paths.size(), 39u);  // codes 24 and 26 share a path
    EXPECT_EQ(CgiCommandPath(CMD_GET_VERSION), "/GetVersion.cgi");
    EXPECT_EQ(CgiCommandPath(CMD_GET_VERSION2), "/GetVersion.cgi");
    EXPECT_EQ(CgiCommandPath(CMD_LOGIN), "/Login.cgi");
    EXPECT_EQ(CgiCommandPath(CMD_SEARCH_PLAYBACK), "/SearchPlayBack.cgi");
    EXPECT_EQ(CgiCommandPath(CMD_SET_RESOLUTION), "/Setresolution.cgi");
    EXPECT_EQ(CgiCommandPath(CMD_GET_DEFAULT_LANG), "/getDefaultLang.cgi");
    // 40 is one past the last row, so its path is empty.
    EXPECT_EQ(CgiCommandPath(40), "");
}

TEST(CgiRequestTest, ParametersJoinWithQuestionMarkThenAmpersandInCallOrder) {
    EXPECT_EQ(CgiRequest(CMD_REBOOT).Text(), "/Reboot.cgi");

    CgiRequest config(CMD_GET_SYS_CFG);
    // AddParam and AddIntParam return 1 when the parameter was added. Integers are written in
    // decimal, including a minus sign for negative values.
    EXPECT_EQ(config.AddParam("Option", "ALL"), 1);
    EXPECT_EQ(config.AddIntParam("Size", 0), 1);
    EXPECT_EQ(config.Text(), "/GetSysCfg.cgi?Option=ALL&Size=0");
    EXPECT_EQ(config.Length(), config.Text().size());

    CgiRequest info(CMD_GET_DEVICE_INFO);
    info.AddParam("Cookie", "5A17C0DE");
    info.AddIntParam("RES", 2);
    info.AddIntParam("QUA", -1);
    info.AddIntParam("CH", 16);
    EXPECT_EQ(info.Text(), "/Getdeviceinfo.cgi?Cookie=5A17C0DE&RES=2&QUA=-1&CH=16");

    // Reset returns 1 and drops the parameters but keeps the command path.
    EXPECT_EQ(info.Reset(), 1);
    EXPECT_EQ(info.Text(), "/Getdeviceinfo.cgi");
    info.AddIntParam("CH", 1);
    EXPECT_EQ(info.Text(), "/Getdeviceinfo.cgi?CH=1");
}

// The device decodes nothing, so every byte but CR, LF and NUL goes on the
// line as it is: no %XX, no "+" for a blank.
TEST(CgiRequestTest, KeysAndValuesGoOnTheLineUnchanged) {
    // The values mix characters that URL encoding would escape, bytes outside printable ASCII, and
    // an empty value, which gives "Password=" with nothing after it.
    const std::string values[] = {"a&b", "two words", "100%", "#tag", "e2e+Pw7", "%2B", "\xB3\xF3" "d\xBF",
                                  "\xC5\x82", "a=b?c/d:e;f", "tab\t", "del\x7F", ""};
    for (const std::string& value : values) {
        CgiRequest login(CMD_LOGIN);
        EXPECT_EQ(login.AddParam("Password", value), 1);
        EXPECT_EQ(login.Text(), "/Login.cgi?Password=" + value) << value;
    }
    CgiRequest search(CMD_SEARCH_PLAYBACK);
    // Keys go on the line unescaped too, blank and "+" included.
    EXPECT_EQ(search.AddParam("a b+", "1"), 1);
    EXPECT_EQ(search.Text(), "/SearchPlayBack.cgi?a b+=1");
}

TEST(CgiRequestTest, CarriageReturnLineFeedAndNulLeaveNoTextToSend) {
    for (const std::string& value : {std::string("a\r\nHost: x"), std::string("cr\r"), std::string("lf\n"),
                                    std::string("nul\0x", 5)}) {
        CgiRequest login(CMD_LOGIN);
        login.AddParam("Username", "tovik");
        EXPECT_EQ(login.AddParam("Password", value), 0);
        EXPECT_FALSE(login.IsValid());
        EXPECT_EQ(login.Text(), "");
        login.Reset();
        // Reset clears the invalid state as well as the parameters.
        EXPECT_TRUE(login.IsValid());
        EXPECT_EQ(login.Text(), "/Login.cgi");
        EXPECT_EQ(login.AddParam(value, "1"), 0);  // a key as well
        EXPECT_EQ(login.Text(), "");
    }
    // An out-of-range code gives an invalid request, and adding parameters does not make it valid.
    CgiRequest unknown(40);
    EXPECT_FALSE(unknown.IsValid());
    EXPECT_EQ(unknown.Text(), "");
    unknown.AddParam("A", "1");
    EXPECT_EQ(unknown.Text(), "");
}
