#pragma once

// The input action data file (assets/Resources/Input/*.json), read by InputActionAsset::FromJson and
// InputActionAsset::Load. Every object accepts exactly the keys below; anything else, a wrong type, a
// name that is empty or used twice, or a path, composite, part or interaction the input system does not
// know is an error naming the file, the map and the action. Names compare ignoring case.
//
// {
//   "name": "Game",                                 optional; the asset's name
//   "controlSchemes": [                             optional
//     { "name": "KeyboardMouse",                    required, unique
//       "bindingGroup": "KeyboardMouse",            optional; defaults to the name
//       "devices": ["<Keyboard>", "<Mouse>"] }      optional
//   ],
//   "maps": [                                       required
//     { "name": "Editing",                          required, unique in the asset
//       "actions": [                                required
//         { "name": "Primary",                      required, unique in the map
//           "type": "Button",                       "Value" (default), "Button" or "PassThrough"
//           "expectedControlType": "Button",        optional: "Button", "Axis" or "Vector2"
//           "bindings": [                           optional
//             { "path": "<Mouse>/leftButton",       one control, or:
//               "composite": "2DVector",            a registered composite with
//               "parameters": { "mode": "Digital" },  its parameters (numbers, bools or strings) and
//               "parts": [ { "name": "up", "path": "<Keyboard>/w" } ],  its parts, in order
//               "interactions": [ { "name": "Hold", "parameters": { "duration": 0.5 } } ],
//               "groups": ["KeyboardMouse"] }       optional; each a control scheme's binding group
//           ] } ] } ]
// }
//
// Control paths: "<Keyboard>/<key>" with the key names of KeyName ("space", "a", "1", "leftShift",
// "f1", "numpad0") plus "shift", "ctrl" and "alt" for either side; "<Mouse>/position", "/delta" and
// "/scroll" (each also with "/x" and "/y"), "<Mouse>/leftButton", "rightButton", "middleButton",
// "backButton", "forwardButton".
