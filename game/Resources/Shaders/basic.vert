#version 420 core
// Every textured quad and mesh: the model and view-projection matrices place it, the flips mirror
// it about its own centre, and the texture transform picks the part of the texture shown.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inUV;
layout(location = 2) in vec4 inColor;

uniform mat4 mtxViewProj;
uniform mat4 mtxModel;
uniform mat4 Tex_Transform;
uniform int Flip_X;
uniform int Flip_Y;

out vec2 vUV;
out vec4 vColor;

void main()
{
    // Mirroring the corners rather than the texture coordinates keeps tiling and sprite-sheet cells
    // intact.
    vec3 position = inPosition;
    if (Flip_X != 0)
        position.x = -position.x;
    if (Flip_Y != 0)
        position.y = -position.y;
    vUV = (Tex_Transform * vec4(inUV, 0.0, 1.0)).xy;
    vColor = inColor;
    gl_Position = mtxViewProj * mtxModel * vec4(position, 1.0);
}
