/*
 * Checks which help topic belongs to an adapter setting. The setting's name picks the topic, and
 * for some names the device kind, the writable flag or the partition state picks a variant of it.
 * Every case runs through one helper that starts from a marker text, so a name without a topic is
 * seen to leave the caller's string alone.
 */
#include "helptopics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// No topic has this text, so finding it after the call proves that nothing was written. An empty
// string could not tell that from a cleared result.
const wchar_t kUntouched[] = L"(as the caller left it)";

// Going by the cases, device kind 0 is an adapter, 1 a team, 2 a VLAN and 3 a dialog. The
// partition state may be null.
struct TopicCase {
  const char* pszWhat;
  std::wstring wsName;
  UINT uDeviceKind;
  bool bWritable;
  const wchar_t* pszNparState;
  std::wstring wsTopic;
};

std::wstring TopicOf(const TopicCase& cCase) {
  std::wstring wsTopic = kUntouched;
  // The fourth argument is false in every case, so its effect is not covered here.
  GetHelpFileForSetting(cCase.wsName, wsTopic, cCase.uDeviceKind, false, cCase.bWritable, cCase.pszNparState);
  return wsTopic;
}

// Names must match in full but without regard to case, and a leading star makes a different name.
// The VLAN kind changes only the two frame size settings here: VlanId keeps its adapter topic.
// Likewise the read-only state matters for flow control and the network address but not for *VMQ.
// Only the text NPARENABLED, in any case, selects the partition variant; null and other texts give
// the ordinary topic.
TEST(GetHelpFileForSetting, TopicsByKeywordDeviceKindWritableAndPartition) {
  const TopicCase cases[] = {
      {"first row", L"AdaptiveIFS", 0, true, L"", L"/adapter_adv_adap_ifs"},
      {"last row", L"LinkOnIntDown", 0, true, L"", L"/adapter_adv_link_state_int_down"},
      {"case ignored", L"rssmode", 0, true, L"", L"/adapter_adv_rss"},
      {"second key of a row", L"*NumRssQueues", 0, true, L"", L"/adapter_adv_rss_queues"},
      {"a longer name is no match", L"RssMode2", 0, true, L"", kUntouched},
      {"a shorter name is no match", L"RssMod", 0, true, L"", kUntouched},
      {"an empty name", L"", 0, true, L"", kUntouched},
      {"topic case kept", L"qosloadbalancing", 1, true, L"", L"/Team_adv_qosload_prop"},
      {"star keys are separate", L"FlowControl", 0, true, L"", L"/adapter_adv_flow_control"},
      {"star flow control", L"*FlowControl", 0, true, L"", L"/adapter_adv_flow_control_v"},
      {"read-only flow control", L"FlowControl", 0, false, L"", L"/adapter_adv_flow_control_disabled"},
      {"read-only star flow control", L"*FlowControl", 0, false, L"", L"/adapter_adv_flow_control_disabled"},
      {"writable address", L"NetworkAddress", 0, true, L"", L"/adapter_adv_laa"},
      {"read-only address", L"NetworkAddress", 0, false, L"", L"/adapter_adv_laa_not_available"},
      {"read-only has no effect elsewhere", L"*VMQ", 0, false, L"", L"/adapter_adv_vmq"},
      {"frame size of an adapter", L"MaxFrameSize", 0, true, L"", L"/adapter_adv_jumbo_frames"},
      {"frame size of a team", L"MaxFrameSize", 1, true, L"", L"/adapter_adv_jumbo_frames"},
      {"frame size of a VLAN", L"MaxFrameSize", 2, true, L"", L"/vlan_jumbo_frames"},
      {"frame size from a dialog", L"maxframesize", 3, true, L"", L"/adapter_adv_jumbo_frames"},
      {"jumbo packets of a VLAN", L"*jumbopacket", 2, false, L"", L"/vlan_jumbo_packets"},
      {"jumbo packets of an adapter", L"*JumboPacket", 0, true, L"", L"/adapter_adv_jumbo_packets"},
      {"other settings of a VLAN", L"VlanId", 2, true, L"", L"/adapter_adv_vlanid"},
      {"partitioned, any case", L"*EncapsulatedPacketTaskOffload", 0, true, L"nparenabled",
       L"/adapter_adv_encapsulated_task_offload_npar"},
      {"not partitioned", L"*EncapsulatedPacketTaskOffload", 0, true, L"",
       L"/adapter_adv_encapsulated_task_offload"},
      {"another partition text", L"*EncapsulatedPacketTaskOffload", 0, true, L"NPARDISABLED",
       L"/adapter_adv_encapsulated_task_offload"},
      {"no partition text", L"*EncapsulatedPacketTaskOffload", 0, true, nullptr,
       L"/adapter_adv_encapsulated_task_offload"},
      {"the probe group's own name", L"/team_adv_probe_prop", 3, true, L"", L"/team_adv_probe_prop"},
      {"a name too long for the buffer", std::wstring(300, L'A'), 0, true, L"", kUntouched},
  };
  for (const TopicCase& cCase : cases) EXPECT_EQ(TopicOf(cCase), cCase.wsTopic) << cCase.pszWhat;
}

}  // namespace
