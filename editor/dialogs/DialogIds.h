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
