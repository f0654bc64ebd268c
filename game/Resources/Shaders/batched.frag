#version 420 core
// The basic program's colour rule with the tint of the instance in place of the uniform.
in vec2 vUV;
in vec4 vColor;
flat in vec4 vTint;

uniform sampler2D ts_diffuse;

out vec4 outColor;

void main()
{
    vec4 color = texture(ts_diffuse, vUV) * vColor * vTint;
    if (color.a <= 0.0)
        discard;
    outColor = color;
}
