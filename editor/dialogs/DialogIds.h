#pragma once
// Control ids of the editor's dialogs, one namespace per dialog. The dialog templates in editor/resources use the
// same numbers.

namespace BlockId {
// Lists
inline constexpr int ObjectList = 1003;
inline constexpr int KindList = 1018;
inline constexpr int TextureList = 1019;
inline constexpr int MeshList = 1031;
inline constexpr int CharaList = 1020;
inline constexpr int MotionList = 1062;

// Static texts
inline constexpr int BlockCoords = 1011; // "row, column" of the cursor block
inline constexpr int Number = 1005;      // "No.": the object Update replaces
inline constexpr int Label1 = 1103;      // caption of the first row of boxes
inline constexpr int Label2 = 1104;      // caption of the second row

// Edits. Rows 1 and 2 are quad corners 1 and 2, or a mesh's or character's BLOCKING centre and size.
inline constexpr int Corner[4][3] = {{1035, 1036, 1037}, {1012, 1013, 1014}, {1015, 1016, 1017}, {1021, 1022, 1023}};
inline constexpr int Offset[3] = {1047, 1048, 1049}; // quad offset, mesh and character position
inline constexpr int Angle[3] = {1052, 1053, 1054};
inline constexpr int Scale[3] = {1065, 1066, 1067};
inline constexpr int Ambient[4] = {1027, 1028, 1029, 1058};
inline constexpr int Diffuse[4] = {1030, 1059, 1060, 1061};
inline constexpr int UserValue[4] = {1073, 1074, 1075, 1076};
inline constexpr int Title = 1007;
inline constexpr int Message = 1055;
inline constexpr int Shines = 1082;
inline constexpr int Slow = 1080;

// Check boxes
inline constexpr int Enable = 1089;
inline constexpr int Display = 1102;
inline constexpr int ColorEffect = 1088;
inline constexpr int MotionSound = 1087;
inline constexpr int FilterLinear = 1086;
inline constexpr int Water = 1083;
inline constexpr int Rotation = 1081;
inline constexpr int Endless = 1079;
inline constexpr int Motion = 1078;
inline constexpr int Reverse = 1077;
inline constexpr int Blocking = 1057;
inline constexpr int ColorOnly = 1050;
inline constexpr int BillboardCentre = 1085; // "中央"
inline constexpr int BillboardBottom = 1084; // "下"
inline constexpr int ImageFlip = 1039;
inline constexpr int ImageMirror = 1038;
inline constexpr int UserBit[8] = {1056, 1063, 1064, 1068, 1069, 1070, 1071, 1072};

// Image angle radio buttons for 0, 90, 180 and 270 degrees
inline constexpr int ImageAngle[4] = {1043, 1040, 1041, 1042};

// Corner preset buttons
inline constexpr int PresetFrontLeft = 1024;
inline constexpr int PresetFront = 1006;
inline constexpr int PresetFrontRight = 1025;
inline constexpr int PresetLeft = 1033;
inline constexpr int PresetGround = 1004;
inline constexpr int PresetRight = 1034;
inline constexpr int PresetBackLeft = 1044;
inline constexpr int PresetBack = 1032;
inline constexpr int PresetBackRight = 1046;

// Push buttons
inline constexpr int ColorRef = 1045; // "カラー参照"
inline constexpr int MoveUp = 1105;
inline constexpr int MoveDown = 1106;
inline constexpr int Delete = 1107;
inline constexpr int Register = 1178;
inline constexpr int Update = 1000;
inline constexpr int Confirm = 1001;
inline constexpr int Cancel = 1179;
} // namespace BlockId

namespace UserCodeId {
inline constexpr int Code = 1006; // the code as typed
} // namespace UserCodeId

namespace VersionId {
inline constexpr int Title = 1012;      // "Tessaly Version 2.01"
inline constexpr int Notice = 1007;     // the fixed text
inline constexpr int SystemInfo = 1008; // versions of the program, the libraries, DirectX and the device mode
inline constexpr int Close = 2;
} // namespace VersionId

namespace HeadId {
inline constexpr int UserCode = 1108;

// Sunken texts: the table counts and the renderer's sort buffer count
inline constexpr int TextureCount = 1013;
inline constexpr int MeshCount = 1031;
inline constexpr int CharaCount = 1032;
inline constexpr int SortCount = 1101;

// Culling radio buttons for cullMode 0, 1, 2; axis check boxes for axisFlags bits 0, 1, 2
inline constexpr int Cull[3] = {1014, 1015, 1016};
inline constexpr int Axis[3] = {1017, 1018, 1019};
inline constexpr int RightHanded = 1020;

// Whole-number edits
inline constexpr int MapSize[2] = {1007, 1009}; // columns (mapSize[0]), rows (mapSize[2])
inline constexpr int DispBlocks[3] = {1010, 1028, 1029};
inline constexpr int BlockSize = 1011;
inline constexpr int TimerMs = 1076;
inline constexpr int MapPos[2] = {1080, 1082}; // column, row
inline constexpr int MapOffset[3] = {1075, 1090, 1091};
inline constexpr int FocusAngleV = 1096;
inline constexpr int FocusAngleH = 1098;
inline constexpr int FocusDistance = 1097;
inline constexpr int WaterLevel = 1030;
inline constexpr int WaterDelay = 1033;
inline constexpr int SortBufSize = 1035;
inline constexpr int EffectStart = 1043;

// Real-number edits
inline constexpr int MeshScale[3] = {1022, 1023, 1024};
inline constexpr int CharaScale[3] = {1025, 1026, 1027};
inline constexpr int EffectCoef[4] = {1044, 1045, 1046, 1047};

// Background panels: slot n's texture number and its check box
inline constexpr int BgTexNo[8] = {1054, 1055, 1056, 1058, 1059, 1060, 1061, 1062};
inline constexpr int BgTexEnable[8] = {1036, 1037, 1038, 1039, 1040, 1041, 1049, 1053};
inline constexpr int BgSizeCoef = 1048;
inline constexpr int BgPosY = 1042;
inline constexpr int BgFilterLinear = 1089;
inline constexpr int BgDiffuse[4] = {1051, 1093, 1094, 1095};
inline constexpr int ColorRef = 1052; // "カラー参照"

// Initial object flags
inline constexpr int Enable = 1092;
inline constexpr int Water = 1109;
inline constexpr int Blocking = 1113;
inline constexpr int Rotation = 1112;
inline constexpr int ColorOnly = 1111;
inline constexpr int Reverse = 1110;
inline constexpr int MotionSound = 1114;
inline constexpr int ColorEffect = 1115;
inline constexpr int FilterLinear = 1116;
inline constexpr int Display = 1117;
inline constexpr int Motion = 1119;
inline constexpr int Endless = 1120;
inline constexpr int BillboardCentre = 1118; // "中央"
inline constexpr int BillboardBottom = 1121; // "下"

inline constexpr int Confirm = 1122;
inline constexpr int Cancel = 1123;
} // namespace HeadId

// The asset table dialogs. Scale and BLOCKING boxes are X, Y, Z.
namespace TextureId {
inline constexpr int List = 1124;
inline constexpr int Number = 1125;
inline constexpr int FileName = 1126;
inline constexpr int Browse = 1127;
inline constexpr int Scale[3] = {1128, 1129, 1130};
inline constexpr int Comment = 1131;
inline constexpr int Register = 1132;
inline constexpr int Update = 1133;
inline constexpr int Delete = 1134;
inline constexpr int MoveUp = 1135;
inline constexpr int MoveDown = 1136;
inline constexpr int Confirm = 1137;
inline constexpr int Cancel = 1138;
} // namespace TextureId

namespace MeshId {
inline constexpr int List = 1139;
inline constexpr int Number = 1140;
inline constexpr int FileName = 1141;
inline constexpr int Browse = 1142;
inline constexpr int Scale[3] = {1143, 1144, 1158};
inline constexpr int Comment = 1145;
inline constexpr int BlockingCentre[3] = {1146, 1147, 1148};
inline constexpr int BlockingSize[3] = {1149, 1150, 1159};
inline constexpr int Register = 1151;
inline constexpr int Update = 1152;
inline constexpr int Delete = 1153;
inline constexpr int MoveUp = 1154;
inline constexpr int MoveDown = 1155;
inline constexpr int Confirm = 1156;
inline constexpr int Cancel = 1157;
} // namespace MeshId

namespace CharaId {
inline constexpr int List = 1160;
inline constexpr int Number = 1161;
inline constexpr int FileName = 1004;
inline constexpr int Browse = 1006;
inline constexpr int UserCode = 1007;
inline constexpr int Scale[3] = {1162, 1163, 1164};
inline constexpr int Comment = 1011;
inline constexpr int BlockingCentre[3] = {1165, 1166, 1167};
inline constexpr int BlockingSize[3] = {1168, 1169, 1170};
inline constexpr int Register = 1171;
inline constexpr int Update = 1175;
inline constexpr int Delete = 1172;
inline constexpr int MoveUp = 1173;
inline constexpr int MoveDown = 1176;
inline constexpr int Confirm = 1174;
inline constexpr int Cancel = 1177;
} // namespace CharaId
