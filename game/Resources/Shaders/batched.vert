#version 420 core
// Many quads in one instanced draw: each instance carries what the basic program takes as
// uniforms for one quad (model matrix, tint, texture transform, tiling and flips), and every value
// is computed with the same operations, so a batch shows exactly the pixels of separate draws.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUV;
layout(location = 2) in vec4 inColor;
layout(location = 3) in mat4 instModel; // locations 3 to 6
layout(location = 7) in vec4 instTint;
layout(location = 8) in vec4 instURow;     // texture transform row acting on (u, v, 1)
layout(location = 9) in vec4 instVRow;
layout(location = 10) in vec4 instTileFlip; // tiling x, y; flip x, y (non-zero mirrors)

uniform mat4 mtxViewProj;

out vec2 vUV;
out vec4 vColor;
flat out vec4 vTint;

void main()
{
    vec3 position = inPosition;
    if (instTileFlip.z != 0.0)
        position.x = -position.x;
    if (instTileFlip.w != 0.0)
        position.y = -position.y;
    // The separate path scales the quad's coordinates by the tiling before the transform.
    vec2 uv = inUV * instTileFlip.xy;
    mat4 texTransform = mat4(vec4(instURow.x, instVRow.x, 0.0, 0.0), vec4(instURow.y, instVRow.y, 0.0, 0.0),
                             vec4(0.0, 0.0, 1.0, 0.0), vec4(instURow.z, instVRow.z, 0.0, 1.0));
    vUV = (texTransform * vec4(uv, 0.0, 1.0)).xy;
    vColor = inColor;
    vTint = instTint;
    gl_Position = mtxViewProj * instModel * vec4(position, 1.0);
}
