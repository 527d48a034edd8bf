// String ids of the messages shown when an adapter, a team or a VLAN is uninstalled.
#pragma once

// The caption of a change another long operation is keeping from running.
#define IDS_TEAMING_CAPTION 146
// Another adapter or team operation runs; try again when it is done.
#define IDS_OPERATION_IN_PROGRESS 190
// The caption of the removal's questions and warnings.
#define IDS_REMOVAL_CAPTION 199
// The caption of the last-VLAN question.
#define IDS_VLAN_CAPTION 205
// Taking the last member out: remove the whole team instead?
#define IDS_REMOVE_WHOLE_TEAM 229
// The adapter's VLANs go with it.
#define IDS_ADAPTER_VLANS_REMOVED 237
// The last tagged VLAN goes; the untagged one stays.
#define IDS_LAST_TAGGED_VLAN 309
// The only VLAN goes.
#define IDS_LAST_VLAN 311
// The primary member of a team bound to Hyper-V stays.
#define IDS_HYPERV_PRIMARY_MEMBER 1150
// The only VLAN goes, and quality of service needs what the parent lacks.
#define IDS_LAST_VLAN_QOS 1446
