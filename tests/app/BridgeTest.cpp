// The bridge's fallbacks and entry points, and the runner's command line.
#include <gtest/gtest.h>

#include "Options.h"
#include "PlatformServices.h"
#include "bridge/BridgeSettings.h"
#include "bridge/JavaBridge.h"
#include "bridge/NativeEntryPoints.h"

namespace {

// The method table and the call record are shared by the whole process. Each test starts with an
// empty table, so a platform call finds no Java method unless the test registers one, and with
// recording on.
class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    bridge::clearStaticMethods();
    bridge::clearJavaCalls();
    bridge::setJavaCallRecording(true);
  }
};

TEST_F(Bridge, MissingMethodsGiveTheirFallbacks) {
  EXPECT_EQ(PlatformServices::getVersionCode(), 1000000);
  EXPECT_EQ(PlatformServices::getDeviceId(), "");
  EXPECT_EQ(PlatformServices::getPackageName(), "");
  EXPECT_FALSE(PlatformServices::hasPermission());
  const auto calls = bridge::javaCalls();
  // Stops the test here if the count is wrong, because calls[0] is read below.
  ASSERT_EQ(calls.size(), 4u);
  // A call to a missing method is still recorded, marked as not found.
  for (const auto& c : calls) EXPECT_FALSE(c.found) << c.method;
  EXPECT_EQ(calls[0].signature, "()I");
}

TEST_F(Bridge, WithRecordingOffNothingIsKept) {
  bridge::setStaticMethod(bridge::kEngineActivity, "getVersionCode", "()I",
                          [](const std::vector<bridge::JavaValue>&) { return bridge::JavaValue(42); });
  PlatformServices::getVersionCode();
  // There must be a record before recording goes off, or the drop to 0 would prove nothing.
  ASSERT_EQ(bridge::javaCallCount(), 1u);
  bridge::setJavaCallRecording(false);
  EXPECT_EQ(bridge::javaCallCount(), 0u) << "turning it off drops the record";
  // What a day of reconnections asks of the platform: the calls still
  // work, the record stays empty.
  for (int i = 0; i < 10000; ++i) {
    // An ASSERT, so a failure stops the loop at once and does not repeat up to 10000 times.
    ASSERT_EQ(PlatformServices::getVersionCode(), 42);
    // Has no method registered here, so the loop covers missing methods as well as present ones.
    PlatformServices::getDeviceId();
  }
  EXPECT_EQ(bridge::javaCallCount(), 0u);
  EXPECT_TRUE(bridge::javaCallsOf("getVersionCode").empty());
  bridge::setJavaCallRecording(true);
  PlatformServices::getVersionCode();
  // Counts from the moment recording came back on: 1, with none of the 10000 rounds added.
  EXPECT_EQ(bridge::javaCallCount(), 1u);
}

TEST_F(Bridge, PresentMethodsAreCalledWithTheirArguments) {
  bridge::setStaticMethod(bridge::kEngineActivity, "getVersionCode", "()I",
                          [](const std::vector<bridge::JavaValue>&) { return bridge::JavaValue(42); });
  bridge::setStaticMethod(bridge::kEngineActivity, "showSms", "(Ljava/lang/String;Ljava/lang/String;)V",
                          [](const std::vector<bridge::JavaValue>&) { return bridge::JavaValue(); });
  EXPECT_EQ(PlatformServices::getVersionCode(), 42);
  PlatformServices::viewMessageSms("8088", "MK reset");
  const auto sms = bridge::javaCallsOf("showSms");
  ASSERT_EQ(sms.size(), 1u);
  EXPECT_TRUE(sms[0].found);
  // Both at and std::get throw on a missing or differently typed argument, which also fails the
  // test.
  EXPECT_EQ(std::get<std::string>(sms[0].args.at(1)), "MK reset");
}

// The signature promises an int but the method returns the text "7". The value's own type decides:
// the text is not converted to 7, and the fallback 1000000 comes back.
TEST_F(Bridge, AMethodOfTheWrongResultTypeGivesTheFallback) {
  bridge::setStaticMethod(bridge::kEngineActivity, "getVersionCode", "()I",
                          [](const std::vector<bridge::JavaValue>&) { return bridge::JavaValue(std::string("7")); });
  EXPECT_EQ(PlatformServices::getVersionCode(), 1000000);
}

TEST_F(Bridge, OpenIdConnectPicksTheProvider) {
  PlatformServices::openIdConnectRequest(1);
  PlatformServices::openIdConnectRequest(2);
  // Provider 3 calls nothing, so three requests leave two records.
  PlatformServices::openIdConnectRequest(3);
  const auto calls = bridge::javaCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "loginFaceBookClick");
  EXPECT_EQ(calls[1].method, "signInGoogle");
}

TEST_F(Bridge, OpenUrlRefusesOtherSchemes) {
  EXPECT_FALSE(PlatformServices::openUrl("intent://x#Intent;end"));
  // The refusal happens before the bridge: no call is even attempted.
  EXPECT_TRUE(bridge::javaCallsOf("openURLX").empty());
  // No openURLX is registered in this test, so true means the address was passed on, not that
  // anything opened it.
  EXPECT_TRUE(PlatformServices::openUrl("https://velkro.example"));
  EXPECT_EQ(bridge::javaCallsOf("openURLX").size(), 1u);
}

TEST_F(Bridge, EntryPointsReachTheLibrary) {
  bridge::clearNativeEntryPoints();
  // With no entry points installed, the Java-side calls answer with an empty string and false.
  EXPECT_EQ(bridge::java::getPublicKey(), "");
  EXPECT_FALSE(bridge::java::isNetworkConnected());
  PlatformServices::installEntryPoints();
  const std::string key = bridge::java::getPublicKey();
  EXPECT_EQ(key.size(), 392u);
  // The key is handed over exactly as the settings hold it; a changed length would break the check
  // above.
  EXPECT_EQ(key, bridge::bridgeSettings().storePublicKey);
  EXPECT_FALSE(bridge::java::isNetworkConnected());
  bridge::java::callCloseSocket();  // does nothing
  // The entry points are shared too, so they are removed before another test runs.
  bridge::clearNativeEntryPoints();
}

// The second argument of parseOptions is the server setting from outside the command line; null
// means there is none.
TEST(RunnerOptions, ServerSecondsAndScreenshots) {
  const auto o = runner::parseOptions(
      {"--server", "127.0.0.1:2240", "--seconds", "5", "--screenshot-at", "1.5", "--trace-network"}, nullptr);
  EXPECT_TRUE(o.error.empty()) << o.error;
  EXPECT_EQ(o.serverHost, "127.0.0.1");
  // The address is split into host and port, and the port stays text.
  EXPECT_EQ(o.serverPort, "2240");
  EXPECT_DOUBLE_EQ(o.seconds, 5);
  EXPECT_EQ(o.screenshotAt, std::vector<double>{1.5});
  EXPECT_TRUE(o.traceNetwork);

  // With no --server argument the setting supplies the address.
  const auto fromSetting = runner::parseOptions({}, "10.0.0.2:9000");
  EXPECT_EQ(fromSetting.serverHost, "10.0.0.2");

  struct Bad {
    std::vector<std::string> args;
  };
  // In order: no port, port 0, a port above 65535, a missing value, a value that is no number, and
  // an option the parser does not take.
  const Bad bad[] = {{{"--server", "nohost"}}, {{"--server", "h:0"}}, {{"--server", "h:70000"}},
                     {{"--seconds"}},          {{"--seconds", "x"}}, {{"--password", "p"}}};
  for (const Bad& b : bad) EXPECT_FALSE(runner::parseOptions(b.args, nullptr).error.empty()) << b.args[0];
}

TEST(RunnerScript, ParsesCommandsAndRefusesBadLines) {
  std::vector<runner::Command> cmds;
  std::string error;
  ASSERT_TRUE(runner::parseScript("# login\nwait-scene LoginStandIn 20\ntap 2000 5020 224\n"
                                  "type 2000 12 = $VELKRO_PASSWORD\nwait-text Xin chao\nsleep 0.5\nback\n"
                                  "wait-shown 2000 108\n",
                                  cmds, error))
      << error;
  // Eight lines go in and the comment line yields no command, which leaves seven.
  ASSERT_EQ(cmds.size(), 7u);
  EXPECT_EQ(cmds[0].kind, runner::Command::Kind::WaitScene);
  EXPECT_DOUBLE_EQ(cmds[0].seconds, 20);
  EXPECT_EQ(cmds[1].tags, (std::vector<int>{2000, 5020, 224}));
  // The parser keeps the variable's name as written and does not replace it with a value.
  EXPECT_EQ(cmds[2].text, "$VELKRO_PASSWORD");
  // wait-text takes the rest of the line, spaces included.
  EXPECT_EQ(cmds[3].text, "Xin chao");
  EXPECT_EQ(cmds[6].kind, runner::Command::Kind::WaitShown);
  EXPECT_EQ(cmds[6].tags, (std::vector<int>{2000, 108}));
  // Numbers after wait-shown are all tags here: 108 is the second tag, not a time, so the wait
  // gets the default length.
  EXPECT_DOUBLE_EQ(cmds[6].seconds, runner::kDefaultWaitSeconds);

  // Each line lacks an argument, has one of the wrong kind, or names an unknown command; "type
  // 2000 12" has tags but no text.
  const char* bad[] = {"tap", "tap x", "type 2000 12", "sleep", "wait-scene", "wait-shown", "jump 3"};
  for (const char* line : bad) {
    cmds.clear();
    EXPECT_FALSE(runner::parseScript(line, cmds, error)) << line;
  }
}

}  // namespace
