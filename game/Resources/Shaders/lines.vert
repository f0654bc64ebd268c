#version 420 core
// Debug lines: world-space end points with a colour each.
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColor;

uniform mat4 mtxViewProj;

out vec4 vColor;

void main()
{
    vColor = inColor;
    gl_Position = mtxViewProj * vec4(inPosition, 1.0);
}
