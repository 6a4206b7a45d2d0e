// Read-only properties of the Coin client controls beyond those the host uses, so a test host
// can see what a control shows. The host itself never reads them.
#pragma once

namespace pelorane::coin {

inline constexpr int kDispidMessage = 1001;     // QString: the message over the view, or empty
inline constexpr int kDispidWorldPath = 1002;   // QString: absolute name of the world shown
inline constexpr int kDispidShapeCount = 1003;  // int: shapes in the world shown
inline constexpr int kDispidWarnings = 1004;    // QStringList: what the last load skipped
inline constexpr int kDispidNavigation = 1005;  // QString: "examiner", "fly", "plane", "bare"
inline constexpr int kDispidLoadCount = 1006;   // int: worlds loaded successfully so far
inline constexpr int kDispidLoading = 1007;     // bool: a world is being loaded
inline constexpr int kDispidCamera = 1008;    // QString: "x y z ax ay az angle", where the view is
inline constexpr int kDispidLinkText = 1009;  // QString: what the link band says, or empty
// QStringList: the bound Background, Fog, NavigationInfo and Viewpoint, as "Viewpoint Entree"
// (the kind, then the DEF name), those of no kind bound left out
inline constexpr int kDispidBindings = 1010;
inline constexpr int kDispidHeadlight = 1011;  // bool: the headlight is on
// int: how many times the control gave the memory its worlds freed back to the system
inline constexpr int kDispidMemoryGivenBack = 1012;
// QString: the way of moving now, "examine", "walk", "fly", "plane" or "none"
inline constexpr int kDispidWay = 1013;
inline constexpr int kDispidWays = 1014;  // QStringList: the ways offered, in the menu's order
// QStringList: the descriptions of the Viewpoints that have one, in file order
inline constexpr int kDispidViewpoints = 1015;
// QString: the avatar, "collision-distance height step-height speed visibility-limit"
inline constexpr int kDispidAvatar = 1016;

}  // namespace pelorane::coin
