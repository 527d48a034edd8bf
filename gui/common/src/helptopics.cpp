/*
 * Maps the keyword of an adapter, team or VLAN setting to the help topic that explains it.
 * GetHelpFileForSetting walks one constant table from start to end, compares keywords without
 * regard to case, and lets RowTopic choose between a row's topics by the state of the setting. A
 * later match overwrites an earlier one, so the order of the rows is part of the logic. When no
 * row matches, the caller's topic text stays as it was. The topics begin with a slash and have no
 * extension, which is the form BuildHelpUrl in helpcontrol.cpp takes.
 */
#include "helptopics.h"

#include <wchar.h>

#include "qordebug.h"
#include "qorsecure.h"

namespace {

const wchar_t kSourceFile[] = L"gui\\common\\src\\helptopics.cpp";
// The one state text that marks a partitioned port; it is compared without regard to case, and a
// different text or a null pointer means not partitioned.
const wchar_t kNparEnabled[] = L"NPARENABLED";

// How a row picks its topic: always the first; the first when the setting is writable
// (else the second); the first on a partitioned port (else the second); the first for
// a VLAN device only (else the row does not match).
enum class TopicRule { Always, Writable, Partitioned, VlanOnly };

// One table row. A keyword may stand in more than one row, as MaxFrameSize and *JumboPacket do,
// and such rows have to be ordered from the general topic to the special one.
struct HelpTopicRow {
  // Compared as a whole; a leading * is an ordinary character of the keyword and no wildcard.
  // FlowControl and *FlowControl are therefore two keys, with different topics for a writable
  // setting.
  const wchar_t* pszKey;
  // Taken when the rule's condition holds, or without a condition under Always.
  const wchar_t* pszTopic;
  // Needed by the Writable and Partitioned rules, which return it when their condition fails; the
  // other two rules do not read it, so their rows hold nullptr. A nullptr in a Writable or
  // Partitioned row would make the row count as no match in that case.
  const wchar_t* pszOtherTopic;
  // Decides which member of TopicChoice, if any, matters for the row; the others then have no
  // influence.
  TopicRule eRule;
};

// Walked in order and every match assigns, so the VLAN rows near the end override the
// adapter topics of the same keywords.
const HelpTopicRow kHelpTopics[] = {
    {L"AdaptiveIFS", L"/adapter_adv_adap_ifs", nullptr, TopicRule::Always},
    {L"*RSS", L"/adapter_adv_rss", nullptr, TopicRule::Always},
    {L"RssMode", L"/adapter_adv_rss", nullptr, TopicRule::Always},
    {L"NumRssQueues", L"/adapter_adv_rss_queues", nullptr, TopicRule::Always},
    {L"*NumRssQueues", L"/adapter_adv_rss_queues", nullptr, TopicRule::Always},
    {L"EnableRSC", L"/adapter_adv_giant_send_offload_v4", nullptr, TopicRule::Always},
    {L"DSPDMode", L"/adapter_pwr_dspd", nullptr, TopicRule::Always},
    {L"EnablePME", L"/adapter_pwr_wake_from_S5", nullptr, TopicRule::Always},
    {L"FlowControlSettings", L"/adapter_adv_flow_control", nullptr, TopicRule::Always},
    {L"MaxFrameSize", L"/adapter_adv_jumbo_frames", nullptr, TopicRule::Always},
    {L"NetworkAddress", L"/adapter_adv_laa", L"/adapter_adv_laa_not_available", TopicRule::Writable},
    {L"LogLinkState", L"/adapter_adv_log_link", nullptr, TopicRule::Always},
    {L"*IPChecksumOffloadIPv4", L"/adapter_adv_ip_checksum_offload_v4", nullptr, TopicRule::Always},
    {L"*IPChecksumOffloadIPv6", L"/adapter_adv_ip_checksum_offload_v6", nullptr, TopicRule::Always},
    {L"*TCPChecksumOffloadIPv4", L"/adapter_adv_tcp_checksum_offload_v4", nullptr, TopicRule::Always},
    {L"*TCPChecksumOffloadIPv6", L"/adapter_adv_tcp_checksum_offload_v6", nullptr, TopicRule::Always},
    {L"*UDPChecksumOffloadIPv4", L"/adapter_adv_udp_checksum_offload_v4", nullptr, TopicRule::Always},
    {L"*UDPChecksumOffloadIPv6", L"/adapter_adv_udp_checksum_offload_v6", nullptr, TopicRule::Always},
    {L"*GSOv4", L"/adapter_adv_giant_send_offload_v4", nullptr, TopicRule::Always},
    {L"*GSOv6", L"/adapter_adv_giant_send_offload_v6", nullptr, TopicRule::Always},
    {L"*HeaderDataSplit", L"/adapter_adv_header_data_split", nullptr, TopicRule::Always},
    {L"*InterruptModeration", L"/adapter_adv_interrupt_moderation_v", nullptr, TopicRule::Always},
    {L"*PriorityVLANTag", L"/adapter_adv_priority_vlan_tag", nullptr, TopicRule::Always},
    {L"*JumboPacket", L"/adapter_adv_jumbo_packets", nullptr, TopicRule::Always},
    {L"*ReceiveBuffers", L"/adapter_adv_rx_buffers", nullptr, TopicRule::Always},
    {L"*TransmitBuffers", L"/adapter_adv_tx_buffers", nullptr, TopicRule::Always},
    {L"SipsEnabled", L"/adapter_pwr_reduce_during_idle", nullptr, TopicRule::Always},
    {L"*EncapsulatedPacketTaskOffload", L"/adapter_adv_encapsulated_task_offload_npar",
     L"/adapter_adv_encapsulated_task_offload", TopicRule::Partitioned},
    {L"ChecksumRxIp", L"/adapter_adv_offload_tcpip_checksum", nullptr, TopicRule::Always},
    {L"ChecksumRxTcp", L"/adapter_adv_offload_rx_tcp_checksum", nullptr, TopicRule::Always},
    {L"ChecksumTxIp", L"/adapter_adv_offload_tx_ip_checksum", nullptr, TopicRule::Always},
    {L"ChecksumTxTcp", L"/adapter_adv_offload_tx_tcp_checksum", nullptr, TopicRule::Always},
    {L"Checksum", L"/adapter_adv_offload_tcpip_checksum", nullptr, TopicRule::Always},
    {L"ChecksumEnabled", L"/adapter_adv_offload_tcpip_checksum", nullptr, TopicRule::Always},
    {L"TaggingMode", L"/adapter_adv_qos_tagging", nullptr, TopicRule::Always},
    {L"NumRfd", L"/adapter_adv_rx_descriptors_kesta100", nullptr, TopicRule::Always},
    {L"NumTcb", L"/adapter_adv_tx_descriptors_kesta100", nullptr, TopicRule::Always},
    {L"WakeOnLinkSettings", L"/adapter_adv_wake_on_link", nullptr, TopicRule::Always},
    {L"UcodeSW", L"/adapter_adv_adap_tech", nullptr, TopicRule::Always},
    {L"Coalesce", L"/adapter_adv_pci_bus", nullptr, TopicRule::Always},
    {L"ConfigIFS", L"/adapter_adv_retransmit_ifs", nullptr, TopicRule::Always},
    {L"NumCoalesce", L"/adapter_adv_coalesce_buff", nullptr, TopicRule::Always},
    {L"ZibPriorityLevel", L"/adapter_adv_priority_level", nullptr, TopicRule::Always},
    {L"Threshold", L"/adapter_adv_adap_tx_thresh", nullptr, TopicRule::Always},
    {L"ITR", L"/adapter_adv_interrupt_moderation", nullptr, TopicRule::Always},
    {L"MasterSlave", L"/adapter_adv_gigabit_master_slave", nullptr, TopicRule::Always},
    {L"FlowControl", L"/adapter_adv_flow_control", L"/adapter_adv_flow_control_disabled", TopicRule::Writable},
    {L"*FlowControl", L"/adapter_adv_flow_control_v", L"/adapter_adv_flow_control_disabled", TopicRule::Writable},
    {L"SecurityAssociations", L"/adapter_adv_security_associations", nullptr, TopicRule::Always},
    {L"TcpSegmentation", L"/adapter_adv_offload_tcp_segmentation", nullptr, TopicRule::Always},
    {L"*LsoV2IPv4", L"/adapter_adv_offload_tcp_segmentation", nullptr, TopicRule::Always},
    {L"*LsoV1IPv4", L"/adapter_adv_offload_tcp_segmentation", nullptr, TopicRule::Always},
    {L"LSO", L"/adapter_adv_offload_tcp_segmentation", nullptr, TopicRule::Always},
    {L"*LsoV2IPv6", L"/adapter_adv_offload_tcp_segmentation", nullptr, TopicRule::Always},
    {L"LargeSendEnabled", L"/adapter_adv_offload_tcp_segmentation", nullptr, TopicRule::Always},
    {L"IPSecEnabled", L"/adapter_adv_offload_ip_security", nullptr, TopicRule::Always},
    {L"*IPSecOffv4", L"/adapter_adv_offload_ip_security", nullptr, TopicRule::Always},
    {L"*IPsecOffloadV2", L"/adapter_adv_offload_ip_security", nullptr, TopicRule::Always},
    {L"LogLinkStateEvent", L"/adapter_adv_log_link", nullptr, TopicRule::Always},
    {L"WaitAutoNegComplete", L"/adapter_adv_wait_for_link", nullptr, TopicRule::Always},
    {L"WakeOnLink", L"/adapter_pwr_wake_on_link", nullptr, TopicRule::Always},
    {L"CPUSaver", L"/adapter_adv_adap_perf_tune", nullptr, TopicRule::Always},
    {L"Adaptive_IFS", L"/adapter_adv_adap_tech_kesta100", nullptr, TopicRule::Always},
    {L"NumRxDescriptors", L"/adapter_adv_rx_descriptors", nullptr, TopicRule::Always},
    {L"NumTxDescriptors", L"/adapter_adv_tx_descriptors", nullptr, TopicRule::Always},
    {L"MaxNumSecAssoc", L"/adapter_adv_security_associations", nullptr, TopicRule::Always},
    {L"LinkNegotiationProcess", L"/adapter_adv_legacy_switch_compatibility_mode", nullptr, TopicRule::Always},
    {L"CheckTime", L"/team_adv_checktime", nullptr, TopicRule::Always},
    {L"NumRxPackets", L"/team_adv_numrx", nullptr, TopicRule::Always},
    {L"NumTxPackets", L"/team_adv_numtx", nullptr, TopicRule::Always},
    {L"BalanceInterval", L"/team_adv_loadbalancerefresh", nullptr, TopicRule::Always},
    {L"linkaggrjoinmethod", L"/team_adv_linkaggjoin", nullptr, TopicRule::Always},
    {L"ReceiveLoadBalancing", L"/team_adv_rlb", nullptr, TopicRule::Always},
    {L"UserSelectedAddress", L"/team_adv_laa", nullptr, TopicRule::Always},
    {L"STForwardDelay", L"/team_adv_activation_delay", nullptr, TopicRule::Always},
    {L"FailbackEnabled", L"/team_adv_allow_failback", nullptr, TopicRule::Always},
    {L"QoSLoadBalancing", L"/Team_adv_qosload_prop", nullptr, TopicRule::Always},
    {L"QoSLoadBalancingBandwidth", L"/Team_adv_qoslbb", nullptr, TopicRule::Always},
    {L"QoSLoadBalancingThreshold", L"/Team_adv_qoslbt", nullptr, TopicRule::Always},
    {L"ZUPA", L"/adapter_adv_dlog_performance", nullptr, TopicRule::Always},
    {L"AlwaysConnectGoal", L"/adapter_adv_low_resource", nullptr, TopicRule::Always},
    {L"/team_adv_probe_prop", L"/team_adv_probe_prop", nullptr, TopicRule::Always},
    {L"EnableDca", L"/adapter_adv_perf_dca", nullptr, TopicRule::Always},
    {L"EnableLLI", L"/adapter_adv_perf_lli", nullptr, TopicRule::Always},
    {L"LLIPorts", L"/adapter_adv_perf_lli", nullptr, TopicRule::Always},
    {L"SmartSpeed", L"/adapter_adv_smart_speed", nullptr, TopicRule::Always},
    {L"*PacketDirect", L"/adapter_adv_packet_direct", nullptr, TopicRule::Always},
    {L"*RssOnHostVPorts", L"/adapter_adv_hw_vrss", nullptr, TopicRule::Always},
    {L"*VMQ", L"/adapter_adv_vmq", nullptr, TopicRule::Always},
    {L"*RssBaseProcNumber", L"/adapter_adv_starting_RSS_CPU", nullptr, TopicRule::Always},
    {L"*NumaNodeId", L"/adapter_adv_preferred_NUMA_node", nullptr, TopicRule::Always},
    {L"*MaxRssProcessors", L"/adapter_adv_max_RSS_CPU", nullptr, TopicRule::Always},
    {L"*RSCIPv4", L"/adapter_adv_tcp_rsc_ipv4", nullptr, TopicRule::Always},
    {L"*RSCIPv6", L"/adapter_adv_tcp_rsc_ipv6", nullptr, TopicRule::Always},
    {L"FCoENumaNodeCount", L"/adapter_adv_perf_fcoe_numa_count", nullptr, TopicRule::Always},
    {L"FcoePortNumaNode", L"/adapter_adv_perf_fcoe_port_numa_node", nullptr, TopicRule::Always},
    {L"FCoEStartingRSSCoreNumber", L"/adapter_adv_perf_fcoe_starting_core_offset", nullptr, TopicRule::Always},
    {L"FCoEStartingNumaNodeId", L"/adapter_adv_perf_fcoe_starting_numa_node", nullptr, TopicRule::Always},
    {L"DMACoalescing", L"/adapter_adv_perf_dma_coalescing", nullptr, TopicRule::Always},
    {L"MaxFrameSize", L"/vlan_jumbo_frames", nullptr, TopicRule::VlanOnly},
    {L"*JumboPacket", L"/vlan_jumbo_packets", nullptr, TopicRule::VlanOnly},
    {L"*RssMaxProcNumber", L"/adapter_adv_max_rss_cpu_number", nullptr, TopicRule::Always},
    {L"*RSSProfile", L"/adapter_adv_rss_profile", nullptr, TopicRule::Always},
    {L"NICPartitioning", L"/adapter_adv_nic_partitioning", nullptr, TopicRule::Always},
    {L"VlanId", L"/adapter_adv_vlanid", nullptr, TopicRule::Always},
    {L"FECMode", L"/adapter_adv_fec_mode", nullptr, TopicRule::Always},
    {L"*EncapOverhead", L"/adapter_adv_encapsulation_overhead", nullptr, TopicRule::Always},
    {L"*NetworkDirect", L"/adapter_adv_networkdirect", nullptr, TopicRule::Always},
    {L"*NetworkDirectTechnology", L"/adapter_adv_networkdirect_technology", nullptr, TopicRule::Always},
    {L"RdmaMaxVfsEnabled", L"/adapter_adv_rdma_maximum_vfs", nullptr, TopicRule::Always},
    {L"RdmaVfPreferredResourceProfile", L"/adapter_adv_rdma_vf_resouce_profile", nullptr, TopicRule::Always},
    {L"MDDAutoResetVFs", L"/adapter_adv_mdd_auto_reset_vfs", nullptr, TopicRule::Always},
    {L"LinkOnIntDown", L"/adapter_adv_link_state_int_down", nullptr, TopicRule::Always},
};

// What the caller knows about the setting, gathered once before the walk so that each row is
// judged by the same facts.
struct TopicChoice {
  // Read by VlanOnly rows alone, and compared with kHelpTopicVlanDeviceKind.
  UINT uDeviceKind;
  // Read by Writable rows alone. For NetworkAddress, true gives /adapter_adv_laa and false gives
  // /adapter_adv_laa_not_available.
  bool bWritable;
  // Read by Partitioned rows alone. For *EncapsulatedPacketTaskOffload, true gives the topic
  // ending in _npar and false the one without that ending.
  bool bPartitioned;
};

// The row's topic for this setting, or NULL when the row does not apply to it.
const wchar_t* RowTopic(const HelpTopicRow& cRow, const TopicChoice& cChoice) {
  // The switch has no default and names each rule; a new rule needs a case of its own, or it ends
  // up at the plain topic after the switch.
  switch (cRow.eRule) {
    case TopicRule::Writable:
      return cChoice.bWritable ? cRow.pszTopic : cRow.pszOtherTopic;
    case TopicRule::Partitioned:
      return cChoice.bPartitioned ? cRow.pszTopic : cRow.pszOtherTopic;
    case TopicRule::VlanOnly:
      // nullptr keeps the topic found earlier. For MaxFrameSize on a device that is not a VLAN,
      // the result stays /adapter_adv_jumbo_frames; on a VLAN this row replaces it with
      // /vlan_jumbo_frames.
      return cChoice.uDeviceKind == kHelpTopicVlanDeviceKind ? cRow.pszTopic : nullptr;
    case TopicRule::Always:
      // Leaves the switch for the common return, which gives the first topic.
      break;
  }
  return cRow.pszTopic;
}

}  // namespace

// wsTopic is written only on a match, so a caller can preset a default, or clear it to recognise
// an unknown keyword. The unnamed flag has no effect. The keyword /team_adv_probe_prop is its own
// topic, so passing it returns the same text.
void GetHelpFileForSetting(const std::wstring& wsSettingName, std::wstring& wsTopic, UINT uDeviceKind,
                           bool /*bIgnored*/, bool bWritable, const wchar_t* pszNparState) {
  CQorFunctionTrace trace(L"GetHelpFileForSetting");
  // A keyword too long for the buffer leaves it empty, and no key is empty.
  wchar_t szSettingName[260] = L"";
  // The name has to fit in 260 characters together with its terminator, so 259 are the most that
  // can match.
  QorSafeCopy(kSourceFile, __LINE__, szSettingName, wsSettingName.c_str());
  gTAVODebug.Print(L"GetHelpFileForSetting() Setting Name = %s", szSettingName);

  // The null test has to come first, as _wcsicmp needs two valid strings.
  const TopicChoice cChoice{uDeviceKind, bWritable, pszNparState && _wcsicmp(pszNparState, kNparEnabled) == 0};
  // There is no break after a match: the VLAN rows stand behind the adapter rows of the same
  // keyword and are reached only because the walk goes on. Stopping at the first hit would show
  // the adapter page for a VLAN's jumbo settings.
  for (const HelpTopicRow& cRow : kHelpTopics) {
    // Case is ignored, so *rss finds *RSS just as well.
    if (_wcsicmp(szSettingName, cRow.pszKey) != 0) continue;
    // Assigns only a topic that applies; without the test a null pointer would be assigned to the
    // string, which is not allowed.
    if (const wchar_t* pszTopic = RowTopic(cRow, cChoice)) wsTopic = pszTopic;
  }
}
